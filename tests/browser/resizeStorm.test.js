// Storms of window resizes: the view must end right for the last size and the GPU resources
// where they were. Runs on the metered build (built once per run), whose probe reads the
// renderer's resource counts and the view's shape; the page code is the shipped one.
import { describe, expect, it } from 'vitest';
import { TEST_TIMEOUT, animationFrames, useBrowserSession, withPage } from '../support/harness.js';
import {
  meteredPageOfRun,
  rendererCounts,
  steadyFrameClock,
  viewShape,
} from '../support/meteredPage.js';

const STORM_RESIZES = 200;
const STORM_SECONDS = 10;
// Frames drawn at a size before it is judged: each is slow at the richest tier.
const DRAWN_FRAMES = 8;
const LOW = { 'quentora.quality': 'low' };

const session = useBrowserSession({ dist: meteredPageOfRun() });

/** A fixed spread of sizes between 360 × 640 and 1920 × 1080, landscape and portrait mixed. */
function stormSize(i) {
  const a = (i * 7919) % 101;
  const b = (i * 104729) % 97;
  return { width: 360 + Math.round((1560 * a) / 100), height: 640 + Math.round((440 * b) / 96) };
}

/**
 * The storm's sizes sent to the window the way a window manager sends them: one after
 * another, without waiting for the page to draw each. The browser hands the page one
 * resize event per drawn frame at most, as with a real window, and a software-rendered
 * frame is slow; so only a few of them reach the page. Answers how many did.
 */
async function windowStorm(page) {
  await page.evaluate(() => {
    window.windowResizes = 0;
    window.addEventListener('resize', () => (window.windowResizes += 1));
  });
  const cdp = await page.context().newCDPSession(page);
  const start = Date.now();
  const sent = [];
  for (let i = 0; i < STORM_RESIZES; i += 1) {
    const size = { ...stormSize(i), deviceScaleFactor: 1, mobile: false };
    sent.push(cdp.send('Emulation.setDeviceMetricsOverride', size));
    const due = start + ((i + 1) * STORM_SECONDS * 1000) / STORM_RESIZES;
    // Pacing, not a wait for the page: the storm's sizes go out at its own rate.
    await new Promise((done) => setTimeout(done, Math.max(0, due - Date.now())));
  }
  await Promise.all(sent);
  await cdp.detach();
  return page.evaluate(() => window.windowResizes);
}

/**
 * The storm's sizes as resize events inside the page, each when its moment has come, the
 * page drawing in between: the window reports each size for its event, then its real size
 * again. Events that came due during a slow frame go out together after it. Answers how
 * many events the page received.
 */
function eventStorm(page) {
  const sizes = Array.from({ length: STORM_RESIZES }, (_, i) => stormSize(i));
  return page.evaluate(
    async ({ sizes, seconds }) => {
      const real = ['innerWidth', 'innerHeight'].map((name) => [
        name,
        Object.getOwnPropertyDescriptor(window, name),
      ]);
      let received = 0;
      const count = () => (received += 1);
      window.addEventListener('resize', count);
      const interval = (seconds * 1000) / sizes.length;
      // Wall-clock time: the page's own clock is a test double here.
      const start = Date.now();
      let next = 0;
      while (next < sizes.length) {
        while (next < sizes.length && Date.now() - start >= next * interval) {
          const { width, height } = sizes[next];
          Object.defineProperty(window, 'innerWidth', { value: width, configurable: true });
          Object.defineProperty(window, 'innerHeight', { value: height, configurable: true });
          window.dispatchEvent(new Event('resize'));
          next += 1;
        }
        // Pacing, not a wait for the page: the next events are due one interval on, and
        // the page draws meanwhile.
        await new Promise((done) => setTimeout(done, interval));
      }
      for (const [name, descriptor] of real) {
        if (descriptor) Object.defineProperty(window, name, descriptor);
        else delete window[name];
      }
      window.removeEventListener('resize', count);
      return received;
    },
    { sizes, seconds: STORM_SECONDS },
  );
}

/** Where the visible HUD buttons are, by name. */
function hudBoxes(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('button')]
      .filter((b) => b.getClientRects().length > 0 && !b.closest('.hidden'))
      .map((b) => {
        const r = b.getBoundingClientRect();
        return [b.id || b.dataset.q, Math.round(r.left), Math.round(r.top), Math.round(r.width)];
      }),
  );
}

describe('resize storms', () => {
  it.each([
    ['uhigh', 1024, 768, 42],
    ['medium', 412, 915, 52],
  ])(
    'at level "%s" two storms ending at %i x %i leave the view right and the GPU resources as they were',
    async (level, width, height, fov) => {
      // The steady clock keeps the level's own tier, so the counts compare like with like.
      const options = {
        width: 1280,
        height: 800,
        storage: { 'quentora.quality': level },
        beforeGoto: steadyFrameClock,
      };
      const hudAfterStorms = await withPage(session, options, async ({ page }) => {
        // Both orientations once, so that whatever either view shows has been drawn.
        await page.setViewportSize({ width: 412, height: 915 });
        await animationFrames(page, DRAWN_FRAMES);
        await page.setViewportSize({ width: 1280, height: 800 });
        await animationFrames(page, DRAWN_FRAMES);
        const countsBefore = await rendererCounts(page);

        const fromWindow = await windowStorm(page);
        const asEvents = await eventStorm(page);
        await page.setViewportSize({ width, height });
        await animationFrames(page, DRAWN_FRAMES);

        const view = await viewShape(page);
        expect(view.aspect).toBeCloseTo(width / height, 6);
        expect(view.fov).toBe(fov);
        expect(view.canvasCss).toEqual([width, height]);
        expect(view.canvasPixels).toEqual([
          Math.floor(width * view.pixelRatio),
          Math.floor(height * view.pixelRatio),
        ]);
        const countsAfter = await rendererCounts(page);
        console.info(
          `resize storms to ${width} x ${height} at "${level}" (${fromWindow} resizes from ` +
            `the window, ${asEvents} as events): counts before`,
          countsBefore,
          'after',
          countsAfter,
        );
        expect(asEvents).toBeGreaterThanOrEqual(STORM_RESIZES);
        expect(countsAfter).toEqual(countsBefore);
        return hudBoxes(page);
      });
      // The HUD as a page opened at that size lays it out (the level does not move it).
      const fresh = { width, height, storage: LOW };
      await withPage(session, fresh, async ({ page }) => {
        expect(hudAfterStorms).toEqual(await hudBoxes(page));
      });
    },
    TEST_TIMEOUT,
  );
});
