// Pointer input on the real page: presses at the screen positions of known scene objects,
// computed from the camera's rest pose. Runs on the metered build (built once per run), whose
// probe tells where the camera stands; the page code is the shipped one.
import { describe, expect, it } from 'vitest';
import {
  DRAINED,
  DRAIN_BALL,
  QUALITY_LINE,
  RIGHT_POD,
  TEST_TIMEOUT,
  animationFrames,
  dragMouse,
  podPoint,
  screenOf,
  screenshotDifference,
  useBrowserSession,
  withPage,
} from '../support/harness.js';
import { meteredPageOfRun, cameraAtRest } from '../support/meteredPage.js';

// Points on the right pod, in its own frame.
const LIGHTS_KNOB = [0, 0.8, 0.44];
const LOW = { 'quentora.quality': 'low' };
const MIRROR_UPPER_MIDDLE = [0, 1.6, -6.4];
const TUB_MIDDLE = [0, 0.7, 0.3];

const session = useBrowserSession({ dist: meteredPageOfRun() });

const rightPodPoint = (local) => podPoint(RIGHT_POD, local);

const isHidden = (page, selector) =>
  page.locator(selector).evaluate((el) => el.classList.contains('hidden'));

describe('pointer input on the page', () => {
  it(
    'drags the DRAIN joystick down, and VICTORY then reports a drained tub',
    async () => {
      await withPage(session, { width: 1280, height: 800, storage: LOW }, async ({ page }) => {
        const ball = screenOf(rightPodPoint(DRAIN_BALL));
        await dragMouse(page, ball, { x: ball.x, y: ball.y + 150 });
        await page.click('#victoryBtn');
        expect(await page.textContent('#overlayLine')).toBe(DRAINED);
        expect(await page.textContent('#overlayStats')).toMatch(/^Controls steered: 1 \u00b7 /);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'turns the LIGHTS knob with the wheel, as the console shows afterwards',
    async () => {
      // Narrow but still landscape, so the pods stand where the rest pose expects them.
      const options = { width: 700, height: 500, storage: LOW };
      await withPage(session, options, async ({ page }) => {
        const knob = screenOf(rightPodPoint(LIGHTS_KNOB), { width: 700, height: 500 });
        await page.mouse.move(knob.x, knob.y);
        for (let i = 0; i < 3; i += 1) await page.mouse.wheel(0, -100); // three steps up
        await page.click('#controlBtn');
        const transform = await page
          .locator('.mc-knob[data-knob="lights"] .face')
          .evaluate((el) => el.style.transform);
        const degrees = Number(/rotate\((-?[\d.]+)deg\)/.exec(transform)[1]);
        expect((degrees + 135) / 270).toBeCloseTo(0.12 + 3 * 0.045, 6);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'cycles the quality on a mirror press: a new tier line and the mode tag',
    async () => {
      // settled first, so no judgement of the start-up windows lands between the lines read
      const options = { width: 1280, height: 800, settle: true };
      await withPage(session, options, async ({ page, consoleLines }) => {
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
        // the chip follows the level the mirror chose, from the next frame on
        const chip = () =>
          page.locator('.mc-qbtns button.on').evaluateAll((b) => b.map((x) => x.dataset.q));
        await expect.poll(chip, { timeout: 60000 }).toEqual(['high']);
        // The press applies the new level at once; the frame-rate judgement may add lines
        // of its own later, and may hold a cheaper tier than the level asks for.
        await expect.poll(() => tierLines().length).toBeGreaterThan(before.length);
        const pressed = tierLines()[before.length];
        expect(pressed.type).toBe('info');
        expect(tierOf(pressed)).toBeLessThanOrEqual(tierOf(before.at(-1)));
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'opens the console with CONTROL in a 700 px window and brings VICTORY back on close',
    async () => {
      const options = { width: 700, height: 800, storage: LOW };
      await withPage(session, options, async ({ page }) => {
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
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'orbits the camera: the view changes far more than the animation alone',
    async () => {
      const options = {
        width: 1280,
        height: 800,
        storage: LOW,
        settle: true,
      };
      await withPage(session, options, async ({ page }) => {
        const still = await page.screenshot({ type: 'png' });
        // A right-button drag over the water: no target takes it (decor refuses that button).
        const from = screenOf(TUB_MIDDLE);
        await dragMouse(page, from, { x: from.x + 260, y: from.y }, { button: 'right' });
        const frames = await cameraAtRest(page);
        const orbited = await page.screenshot({ type: 'png' });
        // The animation alone, seen from there, over as many frames as the orbit took.
        await animationFrames(page, frames);
        const later = await page.screenshot({ type: 'png' });
        const noise = await screenshotDifference(page, orbited, later);
        const moved = await screenshotDifference(page, still, orbited);
        expect(moved).toBeGreaterThan(Math.max(4, noise * 3));
      });
    },
    TEST_TIMEOUT,
  );
});
