// The water-and-effects scene in real WebGL: every shader compiles and links at every
// quality level, the water and the puddle film show their colours, and the DRAIN control
// moves the water. One page per level, opened once and shared by that level's tests.
// Screen positions come from projecting world points with the camera's landscape rest
// pose. Run `npm run build` first.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  QUALITY_LINE,
  firstFrameDrawn,
  installPixelTools,
  screenOf,
  useBrowserSession,
  waitForConsole,
} from '../support/harness.js';
import { median } from '../support/median.js';
import { steadyFrameClock } from '../support/meteredPage.js';

// three.js says this once when shadows are first drawn; the page asks for the soft map on purpose.
const PCF_SOFT_NOTICE =
  /^THREE\.WebGLShadowMap: PCFSoftShadowMap has been removed\. Using PCFShadowMap instead\.$/;
// What a failed compile or link, or a GL error in Chromium's own log, looks like.
const SHADER_TROUBLE = /shader|program|webgl|GL_/i;

// Start-up compiles every shader in software, which takes long on a busy machine.
const START_TIMEOUT = 240000;
const TEST_TIMEOUT = 240000;
// Waiting for frames to show something: software rendering draws about one frame a second,
// the richest tier several times fewer.
const FRAME_WAIT = { timeout: 90000 };

const WIDE = { width: 1280, height: 800 };
const NARROW = { width: 700, height: 500 }; // still landscape: the rest pose holds

// Source text that tells the scene's own programs apart from three.js's built-in ones.
const PROGRAM_MARKS = {
  water: 'uniform vec3 uOrbPos',
  dome: 'uniform float uFade',
  puddles: 'puddleField(',
};

const WATER_TOP = 0.96; // surface height at DRAIN 1
// Turquoise: green and blue both more than this above red. The water reads about 90 above
// at "low"; the white basin and the warm floor stay within a few units or below.
const TURQUOISE = 50;
// Tone mapped as "high" shows it (the software floor's water finishes its colour itself), the
// turquoise is paler: green and blue about 30 above red, the basin's white a few units.
const PALE_TURQUOISE = 15;
// On the water between two jets (at 67.5 degrees round the axis), where bubbles rarely pass.
const WATER_BETWEEN_JETS = [0.38, WATER_TOP, 0.92];
const PUDDLE_1_CENTRE = [2.6, 0.01, -2.6];
// Plain floor behind puddle 1: 1.4 further back than its centre, beyond the widest reach
// of its wobbly outline along z (about 0.86), clear of bench, tub and vanity wall.
const FLOOR_BEHIND_PUDDLE_1 = [2.6, 0, -4.0];
// Empty floor in front of the tub, left of the steps, for wheel zooming.
const FLOOR_FRONT_LEFT = [-2.6, 0, 3];

const shared = useBrowserSession();

/**
 * Runs in the page before its scripts: watches every shader compile, program link, program
 * switch and draw call of WebGL 2, and the values written to the water's orb fade uniform.
 */
function installGlProbe(marks) {
  const probe = { failures: [], programs: [], draws: 0, orbFade: 0 };
  // The lights a shader's loops are unrolled for: three.js writes their count into the
  // light arrays' declarations.
  const lightArrays =
    /uniform (?:Sun|Directional|Point|Spot|RectArea|Hemisphere)Light \w+\[ (\d+) \]/g;
  const lightsIn = (source) => {
    let count = 0;
    for (const match of source.matchAll(lightArrays)) count += Number(match[1]);
    return count;
  };
  Object.defineProperty(window, 'sceneGlProbe', { value: probe });
  const proto = WebGL2RenderingContext.prototype;
  const sources = new WeakMap();
  const attached = new WeakMap();
  const records = new WeakMap();
  const uniformNames = new WeakMap();
  let current = null;
  const after = (name, effect) => {
    const original = proto[name];
    proto[name] = function (...args) {
      const result = original.apply(this, args);
      effect.call(this, result, ...args);
      return result;
    };
  };
  after('shaderSource', (_, shader, source) => sources.set(shader, source));
  after('compileShader', function (_, shader) {
    if (!this.getShaderParameter(shader, this.COMPILE_STATUS)) {
      probe.failures.push(`compile: ${this.getShaderInfoLog(shader)}`);
    }
  });
  after('attachShader', (_, program, shader) => {
    attached.set(program, [...(attached.get(program) ?? []), shader]);
  });
  after('linkProgram', function (_, program) {
    const shaderSources = (attached.get(program) ?? []).map((s) => sources.get(s) ?? '');
    const text = shaderSources.join('\n');
    const record = {
      marks: Object.keys(marks).filter((key) => text.includes(marks[key])),
      lit: text.includes('uniform PointLight pointLights['),
      lights: Math.max(0, ...shaderSources.map(lightsIn)),
      draws: 0,
    };
    if (!this.getProgramParameter(program, this.LINK_STATUS)) {
      probe.failures.push(`link: ${this.getProgramInfoLog(program)}`);
    }
    probe.programs.push(record);
    records.set(program, record);
  });
  after('useProgram', (_, program) => {
    current = records.get(program) ?? null;
  });
  for (const name of [
    'drawArrays',
    'drawElements',
    'drawArraysInstanced',
    'drawElementsInstanced',
    'drawRangeElements',
  ]) {
    after(name, () => {
      probe.draws += 1;
      if (current) current.draws += 1;
    });
  }
  after('getUniformLocation', (location, _, name) => {
    if (location) uniformNames.set(location, name);
  });
  after('uniform1f', (_, location, value) => {
    if (uniformNames.get(location) === 'uOrbFade') probe.orbFade = Math.max(probe.orbFade, value);
  });
}

/**
 * Registers hooks that open the page at a stored quality level before this block's tests
 * and close it after them; the returned session holds the page once it has drawn.
 * `renderer` "gpu" has the page take SwiftShader for a GPU, so the level starts at its own
 * tier; null lets it find out, and it starts at the software floor. `steady` puts it on a
 * clock that makes every frame look quick, so the downgrade never leaves that tier.
 */
function usePage(level, { renderer = 'gpu', steady = false } = {}) {
  const session = {};
  beforeAll(async () => {
    const context = await shared.browser.newContext({ viewport: WIDE });
    if (steady) await steadyFrameClock(context);
    await context.addInitScript(
      ([stored, known]) => {
        localStorage.setItem('quentora.quality', stored);
        if (known) globalThis.quentoraRenderer = known;
      },
      [level, renderer],
    );
    await context.addInitScript(installGlProbe, PROGRAM_MARKS);
    await context.addInitScript(installPixelTools);
    const page = await context.newPage();
    const consoleLines = [];
    const errors = [];
    page.on('console', (msg) => consoleLines.push({ type: msg.type(), text: msg.text() }));
    page.on('pageerror', (err) => errors.push(err.message));
    Object.assign(session, { context, page, consoleLines, errors });
    await page.goto(shared.server.url, { waitUntil: 'commit' });
    await waitForConsole(consoleLines, QUALITY_LINE, START_TIMEOUT);
    page.setDefaultTimeout(START_TIMEOUT);
    await firstFrameDrawn(page);
    await frames(page, 3);
  }, START_TIMEOUT);
  afterAll(async () => {
    await session.context?.close();
  });
  return session;
}

function frames(page, n) {
  return page.evaluate(
    (count) =>
      new Promise((done) => {
        const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
        step(count);
      }),
    n,
  );
}

/** Draw calls so far: in all, and per marked program (summed over its variants). */
function drawCounts(page) {
  return page.evaluate(() => {
    const probe = window.sceneGlProbe;
    const counts = { all: probe.draws, water: 0, dome: 0, puddles: 0 };
    for (const program of probe.programs) {
      for (const mark of program.marks) counts[mark] += program.draws;
    }
    return counts;
  });
}

/** Console lines that speak of shader, program or GL trouble, and every error. */
function shaderComplaints(consoleLines) {
  return consoleLines.filter(
    (line) =>
      line.type === 'error' ||
      (line.type === 'warning' &&
        SHADER_TROUBLE.test(line.text) &&
        !PCF_SOFT_NOTICE.test(line.text)),
  );
}

/** Everything that would show a broken shader: compile and link results, GL errors, console. */
async function expectCleanGl({ page, consoleLines, errors }) {
  const report = await page.evaluate(() => {
    const gl = document.querySelector('#stage canvas').getContext('webgl2');
    return { failures: window.sceneGlProbe.failures, glError: gl.getError() };
  });
  expect(report.failures).toEqual([]);
  expect(report.glError).toBe(0); // gl.NO_ERROR
  expect(shaderComplaints(consoleLines)).toEqual([]);
  expect(errors).toEqual([]);
}

/**
 * The page starts at the level's tier, keeps drawing, and draws the water and (but at the
 * software floor) the puddle film.
 */
async function expectStartedAndDrawing(session, tier, { puddleFilm = true } = {}) {
  const first = session.consoleLines.find((l) => QUALITY_LINE.test(l.text));
  expect(first.type).toBe('info');
  expect(Number(QUALITY_LINE.exec(first.text)[1])).toBe(tier);
  const before = await drawCounts(session.page);
  await expect
    .poll(async () => (await drawCounts(session.page)).all, FRAME_WAIT)
    .toBeGreaterThan(before.all);
  const counts = await drawCounts(session.page);
  expect(counts.water).toBeGreaterThan(0);
  if (puddleFilm) expect(counts.puddles).toBeGreaterThan(0);
  else expect(counts.puddles).toBe(0);
}

/**
 * Medians over square patches of one PNG, each given by its centre and half size: red, green
 * and blue, brightness, and coolness (blue minus red). Medians shrug off a passing bubble, a
 * grid line or a glint. Decoded in the page; the medians are taken here.
 */
async function patchMedians(page, png, patches) {
  const patchChannels = await page.evaluate(
    async ([b64, squares]) => {
      const image = await window.decodePng(b64);
      return squares.map(({ x, y, half }) => {
        const size = 2 * half;
        const data = image.pixels(Math.round(x - half), Math.round(y - half), size, size);
        const channels = { r: [], g: [], b: [], light: [], cool: [] };
        for (let i = 0; i < data.length; i += 4) {
          const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
          channels.r.push(r);
          channels.g.push(g);
          channels.b.push(b);
          channels.light.push((r + g + b) / 3);
          channels.cool.push(b - r);
        }
        return channels;
      });
    },
    [png.toString('base64'), patches],
  );
  return patchChannels.map((channels) =>
    Object.fromEntries(Object.entries(channels).map(([k, v]) => [k, median(v)])),
  );
}

/** The share of each PNG's pixels that show the water's turquoise (see TURQUOISE). */
function turquoiseShares(page, pngs) {
  return page.evaluate(
    async ([encoded, margin]) => {
      const share = async (b64) => {
        const data = (await window.decodePng(b64)).pixels();
        let hits = 0;
        for (let i = 0; i < data.length; i += 4) {
          if (data[i + 1] - data[i] > margin && data[i + 2] - data[i] > margin) hits += 1;
        }
        return hits / (data.length / 4);
      };
      return Promise.all(encoded.map(share));
    },
    [pngs.map((png) => png.toString('base64')), TURQUOISE],
  );
}

/** Drags the console's DRAIN wheel by dy pixels (positive is down) from a point on it. */
async function dragWheel(page, from, dy) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x, from.y + dy, { steps: 2 });
  await page.mouse.up();
}

describe('the scene at "low"', () => {
  // The puddle film is left out at the software floor, where the downgrade would end.
  const session = usePage('low', { steady: true });

  it(
    'compiles and links every shader, draws frames and logs no shader or GL trouble',
    async () => {
      await expectStartedAndDrawing(session, 3);
      await expectCleanGl(session);
    },
    TEST_TIMEOUT,
  );

  it(
    'shows turquoise water in the tub and a cool, bright puddle film on the dark floor',
    async () => {
      const { page } = session;
      const [water, puddle, floor] = await patchMedians(page, await page.screenshot(), [
        // A wide patch, so that the median is water even with a large bubble in it.
        { ...screenOf(WATER_BETWEEN_JETS), half: 30 },
        // The film's always-wet core is at least 0.3 of the puddle's radius wide (about 12 px).
        { ...screenOf(PUDDLE_1_CENTRE), half: 8 },
        { ...screenOf(FLOOR_BEHIND_PUDDLE_1), half: 8 },
      ]);
      expect(water.g - water.r).toBeGreaterThan(TURQUOISE);
      expect(water.b - water.r).toBeGreaterThan(TURQUOISE);

      // The bluish-grey film sits about 28 units cooler and 75 brighter (glossy) than the
      // warm dark floor here; a third of each leaves room for the slowly cycling party lights.
      expect(puddle.cool - floor.cool).toBeGreaterThan(9);
      expect(puddle.light - floor.light).toBeGreaterThan(25);
    },
    TEST_TIMEOUT,
  );

  it(
    'moves the water when DRAIN is raised from 0 to 1 on the console',
    async () => {
      const { page } = session;
      await page.setViewportSize(NARROW);
      await frames(page, 3);
      await page.click('#controlBtn');
      const drain = page.locator('.mc-wheel[data-stick="drain"]');
      const value = () => drain.locator('.wheel-val span').textContent();
      expect(await value()).toBe('100');
      const box = await drain.locator('.ticks').boundingBox();
      // The window is too short for one 220 px sweep (the whole range): two drags of 120 px
      // each way, pressed inside the wheel and followed by its pointer capture beyond it.
      const sweep = 120;
      const top = { x: box.x + box.width / 2, y: box.y + 4 };
      const bottom = { x: top.x, y: box.y + box.height - 4 };
      for (let i = 0; i < 2; i++) await dragWheel(page, top, sweep);
      expect(await value()).toBe('0');

      // The water disc at DRAIN 1 (radius 2.06 at height 0.96), cut off above the console.
      const consoleTop = (await page.locator('#mobileConsole').boundingBox()).y;
      const left = screenOf([-2.06, WATER_TOP, 0], NARROW);
      const right = screenOf([2.06, WATER_TOP, 0], NARROW);
      const back = screenOf([0, WATER_TOP, -2.06], NARROW);
      const front = screenOf([0, WATER_TOP, 2.06], NARROW);
      const tub = {
        x: Math.round(left.x),
        y: Math.round(back.y),
        width: Math.round(right.x - left.x),
        height: Math.round(Math.min(front.y, consoleTop - 4) - back.y),
      };
      const settle = () => frames(page, 2);
      const twoShots = async () => {
        await settle();
        const first = await page.screenshot({ clip: tub });
        await settle();
        return [first, await page.screenshot({ clip: tub })];
      };
      const drained = await twoShots();
      for (let i = 0; i < 2; i++) await dragWheel(page, bottom, -sweep);
      expect(await value()).toBe('100');
      const full = await twoShots();

      // How much of the region shows water: at DRAIN 0 the white inner wall rings the lowered
      // water (about 0.54 of the region here), at DRAIN 1 the water reaches the rim (about 0.75).
      const [d1, d2, f1, f2] = await turquoiseShares(page, [...drained, ...full]);
      // Bubbles, waves and glints move that share by at most a few hundredths between frames;
      // the rise must be well above both that noise and a tenth of the region.
      const noise = Math.max(Math.abs(d1 - d2), Math.abs(f1 - f2));
      expect(f1 - d2).toBeGreaterThan(Math.max(3 * noise, 0.1));
      await expectCleanGl(session);
    },
    TEST_TIMEOUT,
  );
});

describe.each([
  { level: 'medium', tier: 2 },
  { level: 'high', tier: 0 },
])('the scene at "$level"', ({ level, tier }) => {
  const session = usePage(level);

  it(
    'compiles and links every shader, draws frames and logs no shader or GL trouble',
    async () => {
      await expectStartedAndDrawing(session, tier);
      await expectCleanGl(session);
    },
    TEST_TIMEOUT,
  );
});

describe('the scene at "uhigh"', () => {
  const session = usePage('uhigh');

  it(
    'compiles every shader, and pulled back also draws the night dome and the orb highlights',
    async () => {
      const { page } = session;
      await expectStartedAndDrawing(session, 0);
      // At the rest pose the dome is hidden: past its one warm-up draw on the first frame
      // (which builds its shaders ahead of any fade-in) it draws nothing more.
      const restDome = (await drawCounts(page)).dome;
      await expectStartedAndDrawing(session, 0);
      expect((await drawCounts(page)).dome).toBe(restDome);

      const empty = screenOf(FLOOR_FRONT_LEFT);
      await page.mouse.move(empty.x, empty.y);
      // Two steps down: the zoom target becomes e^0.36 = 1.43, past the full fade at 1.38.
      for (let i = 0; i < 2; i++) await page.mouse.wheel(0, 100);
      await expect
        .poll(async () => (await drawCounts(page)).dome, FRAME_WAIT)
        .toBeGreaterThan(restDome);
      const orbFade = await page.evaluate(() => window.sceneGlProbe.orbFade);
      expect(orbFade).toBeGreaterThan(0.001); // the water's orb loop runs above this
      const waterBefore = (await drawCounts(page)).water;
      await expect
        .poll(async () => (await drawCounts(page)).water, FRAME_WAIT)
        .toBeGreaterThan(waterBefore);
      await expectCleanGl(session);
    },
    TEST_TIMEOUT,
  );
});

describe('the scene on a software rasteriser', () => {
  const session = usePage('high', { renderer: null });

  it(
    'starts at the floor, where no lit program loops over more than six lights',
    async () => {
      await expectStartedAndDrawing(session, 4, { puddleFilm: false });
      const lines = session.consoleLines.filter((l) => QUALITY_LINE.test(l.text));
      expect(lines.map((l) => Number(QUALITY_LINE.exec(l.text)[1]))).toEqual([4]);
      const lit = await session.page.evaluate(() =>
        window.sceneGlProbe.programs.filter((p) => p.lit).map((p) => p.lights),
      );
      expect(lit.length).toBeGreaterThan(0);
      expect(Math.max(...lit)).toBeLessThanOrEqual(6);
      expect(Math.min(...lit)).toBeGreaterThan(0);
      await expectCleanGl(session);
    },
    TEST_TIMEOUT,
  );

  it(
    'keeps the water turquoise, tone mapped as "high" shows it',
    async () => {
      const { page } = session;
      const [water] = await patchMedians(page, await page.screenshot(), [
        { ...screenOf(WATER_BETWEEN_JETS), half: 30 },
      ]);
      expect(water.g - water.r).toBeGreaterThan(PALE_TURQUOISE);
      expect(water.b - water.r).toBeGreaterThan(PALE_TURQUOISE);
      expect(water.g - water.r).toBeLessThan(TURQUOISE);
    },
    TEST_TIMEOUT,
  );
});
