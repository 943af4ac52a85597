// Pointer input on the real page: presses at the screen positions of known scene objects,
// computed from the camera's rest pose. Run `npm run build` first.
import { Euler, Matrix4, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { QUALITY_LINE, openPage, screenOf, useBrowserSession, waitForConsole } from './harness.js';

const DRAINED = 'Victory in a nearly drained tub. The board is concerned, but impressed.';

// Right pod in the landscape layout, and points on it in its own frame.
const RIGHT_POD = { position: [3.46, 0, 1.1], rotation: [-0.01, -0.5, -0.012] };
const DRAIN_BALL = [0.2, 1.2 + 0.44, 0.02];
const LIGHTS_KNOB = [0, 0.8, 0.44];
const LOW = { 'quentora.quality': 'low' };
const MIRROR_UPPER_MIDDLE = [0, 1.6, -6.4];
const TUB_MIDDLE = [0, 0.7, 0.3];

const session = useBrowserSession();

/** World position of a point given in the right pod's frame. */
function rightPodPoint(local) {
  const matrix = new Matrix4().makeRotationFromEuler(new Euler(...RIGHT_POD.rotation, 'XYZ'));
  matrix.setPosition(...RIGHT_POD.position);
  return new Vector3(...local).applyMatrix4(matrix).toArray();
}

// Start-up compiles every shader in software, which takes long on a busy machine.
const START_TIMEOUT = 240000;
const TEST_TIMEOUT = 420000;

async function openReady(options) {
  const opened = await openPage(session.browser, session.server, { waitFor: 'commit', ...options });
  await waitForConsole(opened.consoleLines, QUALITY_LINE, START_TIMEOUT);
  opened.page.setDefaultTimeout(START_TIMEOUT);
  // A couple of frames so the scene's world matrices are current.
  await opened.page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
  return opened;
}

async function dragMouse(page, from, to, { steps = 12, button = 'left' } = {}) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down({ button });
  await page.mouse.move(to.x, to.y, { steps });
  await page.mouse.up({ button });
}

const isHidden = (page, selector) =>
  page.locator(selector).evaluate((el) => el.classList.contains('hidden'));

/** Mean absolute pixel difference of two page screenshots, 0 to 255. */
async function screenshotDifference(page, a, b) {
  return page.evaluate(
    async ([urlA, urlB]) => {
      const pixels = async (url) => {
        const image = new Image();
        image.src = url;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const ctx = canvas.getContext('2d');
        ctx.drawImage(image, 0, 0);
        return ctx.getImageData(0, 0, image.width, image.height).data;
      };
      const [pa, pb] = await Promise.all([pixels(urlA), pixels(urlB)]);
      let sum = 0;
      for (let i = 0; i < pa.length; i += 4) {
        sum += Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]);
        sum += Math.abs(pa[i + 2] - pb[i + 2]);
      }
      return sum / ((pa.length / 4) * 3);
    },
    [a, b].map((png) => `data:image/png;base64,${png.toString('base64')}`),
  );
}

describe('pointer input on the page', () => {
  it(
    'drags the DRAIN joystick down, and VICTORY then reports a drained tub',
    async () => {
      const opened = await openReady({ width: 1280, height: 800, storage: LOW });
      try {
        const { page } = opened;
        const ball = screenOf(rightPodPoint(DRAIN_BALL));
        await dragMouse(page, ball, { x: ball.x, y: ball.y + 150 });
        await page.click('#victoryBtn');
        expect(await page.textContent('#overlayLine')).toBe(DRAINED);
        expect(await page.textContent('#overlayStats')).toMatch(/^Controls steered: 1 \u00b7 /);
        expect(opened.errors).toEqual([]);
      } finally {
        await opened.close();
      }
    },
    TEST_TIMEOUT,
  );

  it(
    'turns the LIGHTS knob with the wheel, as the console shows afterwards',
    async () => {
      // Narrow but still landscape, so the pods stand where the rest pose expects them.
      const opened = await openReady({ width: 700, height: 500, storage: LOW });
      try {
        const { page } = opened;
        const knob = screenOf(rightPodPoint(LIGHTS_KNOB), { width: 700, height: 500 });
        await page.mouse.move(knob.x, knob.y);
        for (let i = 0; i < 3; i += 1) await page.mouse.wheel(0, -100); // three steps up
        await page.click('#controlBtn');
        const transform = await page
          .locator('.mc-knob[data-knob="lights"] .face')
          .evaluate((el) => el.style.transform);
        const degrees = Number(/rotate\((-?[\d.]+)deg\)/.exec(transform)[1]);
        expect((degrees + 135) / 270).toBeCloseTo(0.12 + 3 * 0.045, 6);
      } finally {
        await opened.close();
      }
    },
    TEST_TIMEOUT,
  );

  it(
    'cycles the quality on a mirror press: a new tier line and the mode tag',
    async () => {
      const opened = await openReady({ width: 1280, height: 800 });
      try {
        const { page, consoleLines } = opened;
        const tierLines = () => consoleLines.filter((l) => QUALITY_LINE.test(l.text));
        const tierOf = (line) => Number(/quality level (\d)/.exec(line.text)[1]);
        const mirror = screenOf(MIRROR_UPPER_MIDDLE);
        await page.mouse.move(mirror.x, mirror.y);
        const before = tierLines();
        await page.mouse.down();
        await page.mouse.up();
        // Read at once: the tag hides itself again after 1.8 s.
        const shown = await page.evaluate(() => {
          const tag = document.getElementById('modeTag');
          return {
            text: tag.textContent,
            hidden: tag.classList.contains('hidden'),
            stored: localStorage.getItem('quentora.quality'),
          };
        });
        expect(shown).toEqual({ text: 'HIGH', hidden: false, stored: 'high' });
        // The press applies the new level at once; the frame-rate judgement may add lines
        // of its own later, and may hold a cheaper tier than the level asks for.
        await expect.poll(() => tierLines().length).toBeGreaterThan(before.length);
        const pressed = tierLines()[before.length];
        expect(pressed.type).toBe('info');
        expect(tierOf(pressed)).toBeLessThanOrEqual(tierOf(before.at(-1)));
      } finally {
        await opened.close();
      }
    },
    TEST_TIMEOUT,
  );

  it(
    'opens the console with CONTROL in a 700 px window and brings VICTORY back on close',
    async () => {
      const opened = await openReady({ width: 700, height: 800, storage: LOW });
      try {
        const { page } = opened;
        await page.click('#controlBtn');
        expect(await isHidden(page, '#mobileConsole')).toBe(false);
        expect(await page.locator('#victoryBtn').isVisible()).toBe(false);
        const drain = page.locator('.mc-wheel[data-stick="drain"]');
        expect(await drain.locator('.wheel-val span').textContent()).toBe('100');
        expect(await page.textContent('.mc-wheel[data-stick="jets"] .wheel-val span')).toBe('40');
        const box = await drain.locator('.ticks').boundingBox();
        const start = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        await dragMouse(page, start, { x: start.x, y: start.y + 44 }); // 44 / 220 down
        expect(await drain.locator('.wheel-val span').textContent()).toBe('80');
        await page.click('#mcClose');
        expect(await page.locator('#victoryBtn').isVisible()).toBe(true);
        expect(await isHidden(page, '#mobileConsole')).toBe(true);
      } finally {
        await opened.close();
      }
    },
    TEST_TIMEOUT,
  );

  it(
    'orbits the camera: the view changes far more than the animation alone',
    async () => {
      const opened = await openReady({ width: 1280, height: 800, storage: LOW });
      try {
        const { page } = opened;
        const settle = () => page.waitForTimeout(1200);
        const first = await page.screenshot({ type: 'png' });
        await settle();
        const still = await page.screenshot({ type: 'png' });
        // A right-button drag over the water: no target takes it (decor refuses that button).
        const from = screenOf(TUB_MIDDLE);
        await dragMouse(page, from, { x: from.x + 260, y: from.y }, { button: 'right' });
        await settle();
        const orbited = await page.screenshot({ type: 'png' });
        const noise = await screenshotDifference(page, first, still);
        const moved = await screenshotDifference(page, still, orbited);
        expect(moved).toBeGreaterThan(Math.max(4, noise * 3));
      } finally {
        await opened.close();
      }
    },
    TEST_TIMEOUT,
  );
});
