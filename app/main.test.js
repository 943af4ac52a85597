// The start-up driven frame by frame: the real page (its overlay from page/index.html in
// jsdom), the real tub, World, input, overlay and quality levels; only the renderer is a
// fake, since Node has no WebGL. Frames are run by hand, with the clock moved between them.
import { readFileSync } from 'node:fs';
import { JSDOM } from 'jsdom';
import { Scene, Texture, Vector2 } from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RecordingCanvas } from '../tests/support/canvas2d.js';
import { start } from './main.js';

const PAGE = readFileSync(new URL('../page/index.html', import.meta.url), 'utf8');

/** The fake renderer of the last start-up, and the frame it was given to loop. */
const drawn = vi.hoisted(() => ({
  renderer: null,
  composer: null,
  noWebGL: false,
  compileAhead: null,
}));

vi.mock('../renderer/renderSetup.js', async (importOriginal) => {
  const { createCamera } = await importOriginal();
  return {
    createCamera,
    createRenderer(width, height, profile) {
      if (drawn.noWebGL) throw new Error('no WebGL');
      drawn.renderer = fakeRenderer(profile);
      return drawn.renderer;
    },
    createScene(renderer, { environment }) {
      const scene = new Scene();
      scene.environment = environment ? new Texture() : null;
      return scene;
    },
    createEnvironment: () => new Texture(),
    createComposer() {
      drawn.composer = {
        pictures: 0,
        setPixelRatio() {},
        render: () => (drawn.composer.pictures += 1),
      };
      drawn.composer.dispose = () => {};
      return {
        composer: drawn.composer,
        bloomPass: { enabled: true, dispose() {} },
        fxaaPass: {
          enabled: true,
          material: { uniforms: { resolution: { value: new Vector2() } } },
        },
      };
    },
  };
});

/**
 * A renderer that counts the pictures drawn to the whole canvas, apart from the warm-up's
 * draws (into a scratch target, or a scissored corner).
 */
function fakeRenderer(profile) {
  const renderer = {
    profile,
    domElement: drawn.canvasElement(),
    shadowMap: { enabled: false, needsUpdate: true },
    extensions: { has: (name) => name === 'KHR_parallel_shader_compile' && drawn.compileAhead },
    compileAsync: () => drawn.compileAhead,
    pictures: 0,
    warmupDraws: 0,
    frame: null,
    pr: 1,
    target: null,
    scissor: false,
    setAnimationLoop(frame) {
      this.frame = frame;
    },
    render() {
      if (this.target === null && !this.scissor) this.pictures += 1;
      else this.warmupDraws += 1;
    },
    setPixelRatio(pr) {
      this.pr = pr;
    },
    getPixelRatio() {
      return this.pr;
    },
    getRenderTarget() {
      return this.target;
    },
    setRenderTarget(target) {
      this.target = target;
    },
    setScissorTest(on) {
      this.scissor = on;
    },
    getViewport: (v) => v,
    setViewport() {},
    setScissor() {},
    clear() {},
    dispose() {},
  };
  return renderer;
}

let page;
let nowMs;

/** Starts the page in a fresh window of the given size, on a GPU or a software rasteriser. */
function startPage({ renderer = 'gpu', stored = null, width = 1280, height = 800 } = {}) {
  const dom = new JSDOM(PAGE, { url: 'http://localhost/', pretendToBeVisual: true });
  const { window } = dom;
  Object.defineProperty(window, 'innerWidth', { value: width });
  Object.defineProperty(window, 'innerHeight', { value: height });
  window.quentoraRenderer = renderer;
  vi.spyOn(window.performance, 'now').mockImplementation(() => nowMs);
  // The textures paint on recording canvases; the renderer's own canvas is a page element.
  const { document } = window;
  const makeElement = document.createElement.bind(document);
  drawn.canvasElement = () => makeElement('canvas');
  document.createElement = (tag, options) =>
    tag === 'canvas' ? new RecordingCanvas() : makeElement(tag, options);
  if (stored !== null) window.localStorage.setItem('quentora.quality', stored);
  // Modules that reach the page through globals (the overlay) find this one.
  vi.stubGlobal('window', window);
  vi.stubGlobal('document', window.document);
  const built = start(window, window.document);
  page = { window, document: window.document, ...built };
  return page;
}

/** One display frame `ms` after the previous one; answers the pictures it drew. */
function displayFrame(ms = 16) {
  nowMs += ms;
  const before = drawn.renderer.pictures + (drawn.composer?.pictures ?? 0);
  drawn.renderer.frame();
  return drawn.renderer.pictures + drawn.composer.pictures - before;
}

function press(key) {
  page.window.dispatchEvent(new page.window.KeyboardEvent('keydown', { key }));
  page.window.dispatchEvent(new page.window.KeyboardEvent('keyup', { key }));
}

beforeEach(() => {
  nowMs = 1000;
  vi.spyOn(performance, 'now').mockImplementation(() => nowMs);
  vi.spyOn(console, 'info').mockImplementation(() => {});
});

afterEach(() => {
  drawn.noWebGL = false;
  drawn.compileAhead = null;
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('the first picture', () => {
  it('on a GPU is drawn by the first frame, and the loading indicator goes', () => {
    startPage({ stored: 'high' });
    const loading = page.document.getElementById('loading');
    expect(displayFrame(0)).toBe(1);
    expect(loading.classList.contains('done')).toBe(true);
  });

  it('on a software rasteriser waits for the warm-up, and then every frame draws', () => {
    startPage({ renderer: 'software' });
    const loading = page.document.getElementById('loading');
    const pictures = [];
    for (let i = 0; i < 6; i++) pictures.push(displayFrame(50));
    const first = pictures.indexOf(1);
    expect(first).toBeGreaterThan(0);
    // nothing was drawn to the canvas before the warm-up was done; every frame since draws
    expect(pictures.slice(0, first).every((n) => n === 0)).toBe(true);
    expect(pictures.slice(first).every((n) => n === 1)).toBe(true);
    expect(drawn.renderer.warmupDraws).toBeGreaterThan(0);
    expect(loading.classList.contains('done')).toBe(true);
    // the soak starts with the first picture
    expect(page.tub.soakSeconds(nowMs / 1000)).toBeGreaterThan(0);
  });

  it('starts the soak with the first picture, not with the script', () => {
    startPage({ stored: 'high' });
    nowMs += 5000;
    expect(displayFrame(0)).toBe(1);
    expect(page.tub.soakSeconds(nowMs / 1000)).toBe(0);
    nowMs += 2000;
    expect(page.tub.soakSeconds(nowMs / 1000)).toBeCloseTo(2, 6);
  });
});

describe('the loop', () => {
  it.each([
    ['waits for the programs compiled ahead', () => Promise.resolve()],
    ['starts even when compiling ahead fails', () => Promise.reject(new Error('lost'))],
  ])('where shaders compile in parallel, %s', async (_name, compiled) => {
    drawn.compileAhead = compiled();
    startPage({ stored: 'high' });
    expect(drawn.renderer.frame).toBeNull();
    await drawn.compileAhead.catch(() => {});
    await new Promise((done) => setTimeout(done, 0));
    expect(displayFrame(0)).toBe(1);
  });

  it.each([
    ['high', 'composer'],
    ['low', 'renderer'],
  ])('at "%s" draws through the %s', (level, through) => {
    startPage({ stored: level });
    for (let i = 0; i < 4; i++) displayFrame(50);
    const pictures = { composer: drawn.composer.pictures, renderer: drawn.renderer.pictures };
    // a capped tier's first call only starts the clock
    expect(pictures[through]).toBeGreaterThanOrEqual(3);
    expect(pictures[through === 'composer' ? 'renderer' : 'composer']).toBe(0);
  });
});

describe('a key press', () => {
  it('changes the tub and the overlay before the next picture on a software rasteriser', () => {
    startPage({ renderer: 'software' });
    while (displayFrame(50) === 0);
    const heat = page.tub.heat;
    press('4');
    press('ArrowUp');
    // the tub and the readout change with the press itself
    expect(page.tub.heat).toBeGreaterThan(heat);
    expect(page.document.getElementById('readout').textContent).toMatch(/HEAT/);
    // the next frame is left to the overlay; the one after draws, never two undrawn in a row
    expect([displayFrame(50), displayFrame(50), displayFrame(50)]).toEqual([0, 1, 1]);
  });

  it('on a GPU the next frame draws as always', () => {
    startPage({ stored: 'high' });
    displayFrame(0);
    press('ArrowUp');
    expect(displayFrame(16)).toBe(1);
  });

  it('Q changes the level, and the chip shows it before the next frame', () => {
    startPage({ stored: 'low' });
    displayFrame(0);
    press('q');
    expect(page.quality.qualityLevel).toBe('medium');
    expect(page.window.localStorage.getItem('quentora.quality')).toBe('medium');
    const lit = [...page.document.querySelectorAll('.mc-qbtns button.on')];
    expect(lit.map((button) => button.dataset.q)).toEqual(['medium']);
  });
});

describe('without WebGL', () => {
  it('shows the notice in place of the loading indicator and stops there', () => {
    drawn.noWebGL = true;
    expect(() => startPage()).toThrow('no WebGL');
    const { document } = globalThis;
    expect(document.getElementById('nogl').classList.contains('hidden')).toBe(false);
    expect(document.getElementById('loading').classList.contains('hidden')).toBe(true);
  });
});

describe('the zoom', () => {
  it('its light follows the rig, which the wheel zooms in', () => {
    startPage({ stored: 'high' });
    const { zoomLight } = page.world.lights;
    displayFrame(0);
    expect(zoomLight.intensity).toBe(0);
    const canvas = drawn.renderer.domElement;
    const wheel = new page.window.WheelEvent('wheel', { deltaY: 600, clientX: 640, clientY: 400 });
    canvas.dispatchEvent(wheel);
    for (let i = 0; i < 30; i++) displayFrame(16);
    expect(zoomLight.intensity).toBeGreaterThan(0);
  });
});

describe('the night dome', () => {
  it.each([
    ['uhigh', true],
    ['high', false],
  ])('at "%s" fades in as the camera zooms out: %s', (level, fades) => {
    startPage({ stored: level });
    displayFrame(0);
    const canvas = drawn.renderer.domElement;
    for (let i = 0; i < 4; i++) {
      canvas.dispatchEvent(new page.window.WheelEvent('wheel', { deltaY: 600 }));
    }
    for (let i = 0; i < 120; i++) displayFrame(16);
    expect(page.world.nightDome.fade > 0).toBe(fades);
  });
});

describe('the window', () => {
  it('without focus draws at the idle cap, and at full rate again with it', () => {
    startPage({ stored: 'high' });
    displayFrame(0);
    page.window.dispatchEvent(new page.window.Event('blur'));
    const idle = Array.from({ length: 12 }, () => displayFrame(16)).reduce((a, b) => a + b);
    page.window.dispatchEvent(new page.window.Event('focus'));
    const focused = Array.from({ length: 12 }, () => displayFrame(16)).reduce((a, b) => a + b);
    expect(idle).toBeLessThanOrEqual(4);
    expect(focused).toBe(12);
  });

  it('taller than wide, gets the decor in its portrait arrangement from the start', () => {
    const spot = () => page.world.room.benches.map((bench) => [bench.position.x, bench.position.z]);
    startPage({ width: 1280, height: 800 });
    const wide = spot();
    startPage({ width: 600, height: 900 });
    expect(spot()).not.toEqual(wide);
    expect(spot()[0][1]).toBeCloseTo(2.6, 1);
  });

  it('hidden, stops the loop; shown again, draws on', () => {
    startPage({ stored: 'high' });
    displayFrame(0);
    const { document } = page;
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new page.window.Event('visibilitychange'));
    expect(drawn.renderer.frame).toBeNull();
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new page.window.Event('visibilitychange'));
    expect([displayFrame(16), displayFrame(16)]).toEqual([1, 1]);
  });
});
