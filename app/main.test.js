// The start-up module with recording fakes for the renderer, the sound, the World, the
// overlay, the input and the layout; the tub, camera rig, frame timing and quality
// manager are the real ones.
import { PerspectiveCamera, Scene, Vector2 } from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const h = vi.hoisted(() => ({
  parallelCompile: true,
  software: false,
  log: [],
  nowMs: 0,
  orbiting: false,
  failRenderer: false,
  objects: {},
}));

function record(name) {
  return () => h.log.push(name);
}

vi.mock('../renderer/probeRenderer.js', () => ({
  probeRenderer: () => ({ software: h.software, rendererName: 'test', caveatRefused: false }),
}));

vi.mock('../renderer/renderSetup.js', () => ({
  createRenderer(width, height, profile) {
    if (h.failRenderer) throw new Error('no WebGL');
    h.log.push('renderer');
    h.objects.rendererProfile = profile;
    h.objects.renderer = {
      domElement: { addEventListener() {} },
      shadowMap: { enabled: false, needsUpdate: true },
      pr: 1,
      setPixelRatio(p) {
        this.pr = p;
      },
      getPixelRatio() {
        return this.pr;
      },
      setAnimationLoop(fn) {
        h.log.push('setAnimationLoop');
        h.objects.frame = fn;
      },
      extensions: { has: (name) => name === 'KHR_parallel_shader_compile' && h.parallelCompile },
      compileAsync() {
        h.log.push('compileAsync');
        return h.compileFails ? Promise.reject(new Error('lost')) : Promise.resolve();
      },
      render: record('renderer.render'),
      getRenderTarget: () => null,
      setRenderTarget() {},
    };
    return h.objects.renderer;
  },
  createScene(renderer, { environment }) {
    h.log.push(environment ? 'scene' : 'scene without environment');
    return new Scene();
  },
  createEnvironment: record('createEnvironment'),
  createCamera() {
    h.log.push('camera');
    return new PerspectiveCamera();
  },
  createComposer() {
    h.log.push('composer');
    return {
      composer: {
        setPixelRatio() {},
        render: record('composer.render'),
        renderTarget1: { dispose() {} },
        renderTarget2: { dispose() {} },
      },
      bloomPass: { enabled: true, dispose() {} },
      fxaaPass: { enabled: true, material: { uniforms: { resolution: { value: new Vector2() } } } },
    };
  },
}));

vi.mock('../sound/SoundEngine.js', () => ({
  SoundEngine: class {
    constructor() {
      h.log.push('SoundEngine');
      this.muted = false;
      h.objects.sound = this;
    }
    resume() {}
    fanfare() {
      h.log.push('sound.fanfare');
    }
    click() {}
    setMuted(m) {
      this.muted = m;
    }
  },
}));

vi.mock('./World.js', () => ({
  World: class {
    constructor(options) {
      h.log.push('World');
      h.objects.world = this;
      h.objects.worldOptions = options;
      this.vanityWall = { makeSwan: record('makeSwan') };
      this.softwareFloor = false;
      this.lights = { zoomLight: {} };
    }
    placePortrait() {
      h.log.push('world.placePortrait');
    }
    applyTier() {}
    prepareEnvironment() {
      return false;
    }
    setSoftwareFloor(on) {
      this.softwareFloor = on;
    }
    celebrate(time) {
      h.log.push(`world.celebrate ${time}`);
    }
    update(dt, time, fade) {
      h.log.push('world.update');
      h.objects.fade = fade;
    }
  },
}));

vi.mock('../page/Hud.js', () => ({
  wireHud(tub, quality, callbacks) {
    h.log.push('wireHud');
    Object.assign(h.objects, { tub, quality, callbacks });
    return {
      update: record('hud.update'),
      flashModeTag: (level) => h.log.push(`hud.flashModeTag ${level}`),
    };
  },
}));

vi.mock('../page/SwanMenu.js', () => ({
  SwanMenu: class {
    constructor(onMake) {
      h.log.push('SwanMenu');
      h.objects.onMakeSwan = onMake;
    }
  },
}));

vi.mock('../input/InputRouter.js', () => ({
  InputRouter: class {
    constructor(options) {
      h.log.push('InputRouter');
      h.objects.routerOptions = options;
    }
  },
}));

vi.mock('../input/PointerGestures.js', () => ({
  PointerGestures: class {
    constructor(options) {
      h.log.push('PointerGestures');
      h.objects.inputOptions = options;
    }
    connect() {
      h.log.push('input.connect');
    }
    isOrbiting() {
      return h.orbiting;
    }
  },
}));

vi.mock('../input/KeyboardInput.js', () => ({
  KeyboardInput: class {
    constructor(options) {
      h.log.push('KeyboardInput');
      h.objects.keyboardOptions = options;
    }
    connect() {
      h.log.push('keyboard.connect');
    }
  },
}));

vi.mock('../input/GamepadInput.js', () => ({
  GamepadInput: class {
    constructor() {
      h.log.push('GamepadInput');
    }
    connect() {
      h.log.push('gamepad.connect');
    }
    poll() {
      h.log.push('gamepad.poll');
    }
  },
}));

vi.mock('../page/Readout.js', () => ({ Readout: class {} }));

vi.mock('../page/LoadingView.js', () => ({
  LoadingView: class {
    compiling(share) {
      h.log.push(`loading.compiling ${share}`);
    }
    drawn() {
      h.log.push('loading.drawn');
    }
    showNoWebGL() {
      h.log.push('showNoWebGL');
    }
  },
}));

vi.mock('./ViewLayout.js', () => ({
  ViewLayout: class {
    constructor(options) {
      h.log.push('ViewLayout');
      h.objects.layoutOptions = options;
    }
    start() {
      h.log.push('layout.start');
    }
  },
}));

let infoLines;

/** Runs the start-up module afresh with a window of the given kind and stored level. */
async function startPage({ stored = null, width = 1280, height = 800 } = {}) {
  vi.resetModules();
  h.log.length = 0;
  h.objects = {};
  h.nowMs = 1000;
  h.orbiting = false;
  vi.stubGlobal('window', {
    addEventListener: (type, fn) => (h.objects[`window.${type}`] = fn),
    innerWidth: width,
    innerHeight: height,
    devicePixelRatio: 1,
    localStorage: { getItem: () => stored, setItem() {} },
  });
  vi.stubGlobal('document', {
    getElementById: (id) => (id === 'stage' ? { appendChild: record('stage.append') } : {}),
    addEventListener: (type, fn) => {
      h.log.push(`document.${type}`);
      h.objects[`document.${type}`] = fn;
    },
  });
  await import('./main.js');
  // the loop starts once the shaders are compiled
  await new Promise((done) => setTimeout(done, 0));
}

/** One display frame `ms` after the previous one. */
function displayFrame(ms) {
  h.nowMs += ms;
  h.log.length = 0;
  h.objects.frame();
  return [...h.log];
}

beforeEach(() => {
  vi.spyOn(performance, 'now').mockImplementation(() => h.nowMs);
  infoLines = [];
  vi.spyOn(console, 'info').mockImplementation((line) => infoLines.push(line));
});

afterEach(() => {
  h.parallelCompile = true;
  h.software = false;
  h.failRenderer = false;
  h.compileFails = false;
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('start-up', () => {
  it('builds everything in its fixed order and starts the loop last', async () => {
    await startPage();
    expect(h.log).toEqual([
      'SoundEngine',
      'renderer',
      'stage.append',
      'scene',
      'camera',
      'composer',
      'World',
      'wireHud',
      'SwanMenu',
      'document.contextmenu',
      'InputRouter',
      'PointerGestures',
      'input.connect',
      'KeyboardInput',
      'keyboard.connect',
      'GamepadInput',
      'gamepad.connect',
      'ViewLayout',
      'layout.start',
      'document.visibilitychange',
      'compileAsync',
      'setAnimationLoop',
    ]);
    expect(infoLines).toEqual(['[QUENTORA] quality level 2 (pr 0.9, shadows true, bubbles x0.55)']);
  });

  it('without WebGL shows the notice in place of the loading indicator, then stops', async () => {
    h.failRenderer = true;
    await expect(startPage()).rejects.toThrow('no WebGL');
    expect(h.log).toEqual(['SoundEngine', 'showNoWebGL']);
  });

  it('starts the loop at once where shaders cannot compile in parallel', async () => {
    h.parallelCompile = false;
    await startPage();
    expect(h.log).not.toContain('compileAsync');
    expect(h.log.at(-1)).toBe('setAnimationLoop');
  });

  it('starts the loop even when compiling ahead fails', async () => {
    h.compileFails = true;
    await startPage();
    expect(h.log.slice(-2)).toEqual(['compileAsync', 'setAnimationLoop']);
  });

  it('arranges the decor for a portrait window right after the World', async () => {
    await startPage({ width: 600, height: 900 });
    expect(h.log.slice(6, 8)).toEqual(['World', 'world.placePortrait']);
  });

  it('hands every collaborator over at construction', async () => {
    await startPage({ stored: 'high' });
    const { routerOptions, layoutOptions, world, tub, quality } = h.objects;
    expect(h.objects.worldOptions.tub).toBe(tub);
    // nothing drawn yet: VICTORY now reports no soak at all
    expect(tub.soakSeconds(5)).toBe(0);
    expect(quality.qualityLevel).toBe('high');
    for (const options of [routerOptions, layoutOptions]) {
      expect(options.world).toBe(world);
      expect(options.quality).toBe(quality);
      expect(options.hud).toBeDefined();
      expect(options.swanMenu).toBeDefined();
    }
  });

  it('shows a level press in the chip and the mode tag at once, a chip click in the chip', async () => {
    await startPage({ stored: 'high' });
    const { quality, callbacks } = h.objects;
    h.log.length = 0;
    quality.cycleQuality();
    expect(h.log).toEqual(['hud.update', 'hud.flashModeTag uhigh']);
    h.log.length = 0;
    callbacks.onSetQuality('low');
    expect(h.log).toEqual(['hud.update']);
  });

  it('wires the overlay callbacks to the sound, the World and the quality level', async () => {
    await startPage();
    const { callbacks, quality } = h.objects;
    h.log.length = 0;
    callbacks.onVictory();
    expect(h.log).toEqual(['sound.fanfare', 'world.celebrate 0']);
    expect(callbacks.onToggleMute()).toBe(true);
    expect(callbacks.onToggleMute()).toBe(false);
    callbacks.onSetQuality('low');
    expect(quality.qualityLevel).toBe('low');
    h.objects.onMakeSwan(2);
    expect(h.log.at(-1)).toBe('makeSwan');
  });
});

describe('idle', () => {
  it('caps an unfocused window and stops drawing a hidden one, without counting the pause', async () => {
    await startPage({ stored: 'high' });
    const { quality } = h.objects;
    h.objects['window.blur']();
    expect(quality.idle).toBe(true);
    h.objects['window.focus']();
    expect(quality.idle).toBe(false);
    displayFrame(0);
    displayFrame(16);
    const frame = h.objects.frame;
    document.hidden = true;
    h.objects['document.visibilitychange']();
    expect(h.objects.frame).toBeNull();
    h.nowMs += 60000; // a minute minimised
    document.hidden = false;
    h.objects['document.visibilitychange']();
    expect(h.objects.frame).toBe(frame);
    const rig = h.objects.inputOptions.cameraRig;
    rig.yawVelocity = 1;
    displayFrame(16); // restarts the clock: no step spans the pause
    expect(rig.yawTarget).toBe(0);
  });
});

describe('frame operation', () => {
  it('skips the clock-starting first frame at a capped tier, then runs every step in order', async () => {
    await startPage();
    expect(displayFrame(0)).toEqual([]);
    expect(displayFrame(10)).toEqual([]); // 10 ms gathered, 1/30 s needed
    expect(displayFrame(30)).toEqual([
      'gamepad.poll',
      'world.update',
      'hud.update',
      'composer.render',
      'loading.drawn',
    ]);
  });

  it('starts the soak when the first frame is drawn, not when the script starts', async () => {
    await startPage();
    const { tub } = h.objects;
    displayFrame(0);
    displayFrame(10);
    displayFrame(30); // drawn at 1.04 s
    displayFrame(40);
    expect(tub.soakStartSeconds).toBeCloseTo(1.04, 9);
    expect(tub.soakSeconds(61.04)).toBeCloseTo(60, 9);
  });

  it('draws directly at tier 3 and through the composer otherwise', async () => {
    await startPage({ stored: 'low' });
    displayFrame(0);
    expect(displayFrame(50)).toContain('renderer.render');
    expect(displayFrame(50)).not.toContain('composer.render');
  });

  it('hands the World the night fade only at the "uhigh" level, from the zoom', async () => {
    await startPage({ stored: 'uhigh' });
    const rig = h.objects.inputOptions.cameraRig;
    rig.zoom = rig.zoomTarget = 1.5;
    displayFrame(16);
    expect(h.objects.fade).toBe(1);
    // the zoom light follows the same zoom at every level
    expect(h.objects.world.lights.zoomLight.intensity).toBe(1.25);
    h.objects.callbacks.onSetQuality('high');
    displayFrame(16);
    expect(h.objects.fade).toBe(0);
  });

  it('lets the orbit coast only while no pointer orbits', async () => {
    await startPage({ stored: 'high' });
    const rig = h.objects.inputOptions.cameraRig;
    displayFrame(0);
    rig.yawVelocity = 1;
    h.orbiting = true;
    displayFrame(16);
    expect(rig.yawTarget).toBe(0);
    h.orbiting = false;
    displayFrame(16);
    expect(rig.yawTarget).toBeCloseTo(0.016, 12);
  });
});

describe('on a software rasteriser', () => {
  it('makes the renderer knowing it and starts at the floor, the only tier line', async () => {
    h.software = true;
    await startPage({ stored: 'high' });
    expect(h.objects.rendererProfile.software).toBe(true);
    // the floor shows no reflections: none are made until a richer tier needs them
    expect(h.log).toContain('scene without environment');
    expect(h.log).not.toContain('createEnvironment');
    expect(infoLines).toEqual(['[QUENTORA] quality level 4 (pr 0.4, shadows false, bubbles x0.4)']);
    expect(h.objects.quality.qualityLevel).toBe('high');
  });

  it('leaves the frame after a key press undrawn, so the overlay paints first, never twice in a row', async () => {
    h.software = true;
    await startPage();
    displayFrame(0);
    expect(displayFrame(50)).toContain('renderer.render');
    h.objects['document.keydown']();
    const pressed = displayFrame(50);
    expect(pressed).toContain('world.update');
    expect(pressed).not.toContain('renderer.render');
    h.objects['document.keydown']();
    expect(displayFrame(50)).toContain('renderer.render');
    expect(displayFrame(50)).toContain('renderer.render');
  });

  it('paints a press before compiling: the frame after it steps no warm-up', async () => {
    h.software = true;
    await startPage();
    displayFrame(0);
    const ready = vi.spyOn(h.objects.quality, 'stepPreparation');
    h.objects['document.keydown']();
    displayFrame(50);
    expect(ready).not.toHaveBeenCalled();
    displayFrame(50);
    expect(ready).toHaveBeenCalled();
  });

  it('with a GPU draws the frame after a key press as always', async () => {
    await startPage({ stored: 'low' });
    expect(h.objects['document.keydown']).toBeUndefined();
    displayFrame(0);
    expect(displayFrame(50)).toContain('renderer.render');
  });
});
