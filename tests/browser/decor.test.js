// Decor on the real page: drags, the swan menu, laying a candle down and the real mirror,
// driven by real pointer events at the screen positions of known scene objects, computed
// from the camera's rest pose. Run `npm run build` first.
import { describe, expect, it } from 'vitest';
import {
  QUALITY_LINE,
  TEST_TIMEOUT,
  animationFrames,
  dragMouse,
  screenOf,
  screenshotDifference,
  useBrowserSession,
  withPage,
} from '../support/harness.js';

const RIGHT_BENCH_TOP = [4.55, 0.34, -1.85];
const UPPER_LEFT_STACK_FRONT = [-4.56, 1.435 + 0.06, -6.32 + 0.15];
// the fifth candle stands on the floor; laid down, its body reaches towards -x
const FLOOR_CANDLE_BODY = [3.06, 0.02 + 0.095, 1.72];
const BESIDE_FLOOR_CANDLE = [3.06 - 0.11, 0.05, 1.72];
const MIRROR_CENTRE = [0, 1.1, -6.4];
// far behind the back wall, on the floor's plane
const BEHIND_THE_WALL = [0, 0, -9];
// the upper part of a floor candle pushed against the mirror's foot
const CANDLE_AT_THE_MIRROR = [0, 0.17, -6.37];
const IN_FRONT_OF_THE_TUB = [0, 0.05, 2.6];

const session = useBrowserSession();

/** A square patch of the window around a screen point, as a PNG. */
function patch(page, { x, y }, half = 12) {
  return page.screenshot({ clip: { x: x - half, y: y - half, width: 2 * half, height: 2 * half } });
}

/** How much a patch changes by itself between two frames (flicker), for a fair threshold. */
async function noiseAt(page, point, half) {
  const a = await patch(page, point, half);
  await animationFrames(page, 4);
  const b = await patch(page, point, half);
  return screenshotDifference(page, a, b);
}

describe('decor on the page', () => {
  it(
    'moves a bench dragged with the mouse',
    async () => {
      await withPage(session, { settle: true }, async ({ page }) => {
        const from = screenOf(RIGHT_BENCH_TOP);
        const to = screenOf([3.2, 0.17, -3.4]);
        const noise = await noiseAt(page, from, 20);
        const before = await patch(page, from, 20);
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        for (let s = 1; s <= 8; s++) {
          await page.mouse.move(
            from.x + ((to.x - from.x) * s) / 8,
            from.y + ((to.y - from.y) * s) / 8,
          );
        }
        await page.mouse.up();
        await animationFrames(page, 4);
        const after = await patch(page, from, 20);
        expect(await screenshotDifference(page, before, after)).toBeGreaterThan(4 * noise + 6);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'opens the swan menu at a pressed towel stack and closes it with "Make a swan"',
    async () => {
      await withPage(session, { settle: true }, async ({ page }) => {
        const at = screenOf(UPPER_LEFT_STACK_FRONT);
        const before = await patch(page, at, 14);
        await page.mouse.click(at.x, at.y);
        const menu = page.locator('#swanMenu');
        await expect.poll(() => menu.evaluate((m) => m.classList.contains('hidden'))).toBe(false);
        const place = await menu.evaluate((m) => ({
          left: parseFloat(m.style.left),
          top: parseFloat(m.style.top),
        }));
        expect(place.left).toBeCloseTo(Math.min(at.x + 8, 1280 - 170), -0.5);
        expect(place.top).toBeCloseTo(Math.min(at.y - 10, 800 - 60), -0.5);

        await page.locator('#swanMake').click();
        expect(await menu.evaluate((m) => m.classList.contains('hidden'))).toBe(true);
        await animationFrames(page, 4);
        // the stack has become a swan: the patch looks different
        const after = await patch(page, at, 14);
        expect(await screenshotDifference(page, before, after)).toBeGreaterThan(3);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'lays a candle down on a double-click',
    async () => {
      await withPage(session, { settle: true }, async ({ page }) => {
        const beside = screenOf(BESIDE_FLOOR_CANDLE);
        const noise = await noiseAt(page, beside, 4);
        const before = await patch(page, beside, 4);
        const body = screenOf(FLOOR_CANDLE_BODY);
        await page.mouse.dblclick(body.x, body.y);
        await animationFrames(page, 4);
        const after = await patch(page, beside, 4);
        expect(await screenshotDifference(page, before, after)).toBeGreaterThan(4 * noise + 6);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'shows the real mirror at "uhigh" and the fallback panel at "high"',
    async () => {
      const centre = screenOf(MIRROR_CENTRE);
      const shots = [];
      for (const level of ['high', 'uhigh']) {
        const options = { settle: true, storage: { 'quentora.quality': level } };
        await withPage(session, options, async ({ page }) => {
          shots.push(await patch(page, centre, 60));
          if (level === 'uhigh') {
            const noise = await noiseAt(page, centre, 60);
            expect(await screenshotDifference(page, shots[0], shots[1])).toBeGreaterThan(
              4 * noise + 6,
            );
          }
        });
      }
    },
    TEST_TIMEOUT,
  );
});

describe('decor at the walls', () => {
  it(
    'a candle dragged behind the mirror stays in front of it and can be dragged back',
    async () => {
      const options = { settle: true, storage: { 'quentora.quality': 'low' } };
      await withPage(session, options, async ({ page, consoleLines }) => {
        const tierLines = () => consoleLines.filter((l) => QUALITY_LINE.test(l.text)).length;
        await dragMouse(page, screenOf(FLOOR_CANDLE_BODY), screenOf(BEHIND_THE_WALL), {
          steps: 20,
        });
        await animationFrames(page, 4);
        const lines = tierLines();
        // A press there finds the candle, not the mirror behind it: no quality change.
        await dragMouse(page, screenOf(CANDLE_AT_THE_MIRROR), screenOf(IN_FRONT_OF_THE_TUB), {
          steps: 20,
        });
        await animationFrames(page, 4);
        expect(tierLines()).toBe(lines);
        // Gone from there: the same press now lands on the mirror.
        await page.mouse.click(screenOf(CANDLE_AT_THE_MIRROR).x, screenOf(CANDLE_AT_THE_MIRROR).y);
        await expect.poll(tierLines).toBeGreaterThan(lines);
      });
    },
    TEST_TIMEOUT,
  );
});
