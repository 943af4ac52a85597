// The page under rough treatment: its WebGL context lost and given back, its programs
// compiled again before the first frame as at the start. Runs on the metered build (built
// once per run), whose probe reads the renderer's resource counts; the page code is the
// shipped one.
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
import { meteredPageOfRun, rendererCounts, steadyFrameClock } from '../support/meteredPage.js';
import { stageBrightnessSpread } from './stageLook.js';

// Frames to let the page draw before it is judged.
const DRAWN_FRAMES = 20;

const session = useBrowserSession({ dist: meteredPageOfRun() });

const tierLines = (opened) => opened.consoleLines.filter((l) => QUALITY_LINE.test(l.text));

/** The page's WebGL context, through the canvas's own context object. */
function contextIsLost(page) {
  return page.evaluate(() =>
    document.querySelector('#stage canvas').getContext('webgl2').isContextLost(),
  );
}

/** Notes in `window.tierBarShown` whether the slim compile progress bar shows from now on. */
function watchTierBar(page) {
  return page.evaluate(() => {
    const bar = document.getElementById('tierProgress');
    window.tierBarShown = false;
    new MutationObserver(() => {
      if (!bar.classList.contains('hidden')) window.tierBarShown = true;
    }).observe(bar, { attributes: true, attributeFilter: ['class'] });
  });
}

describe('WebGL context loss', () => {
  it.each([
    ['uhigh', 'the mirror reflects, the post-processing chain draws'],
    ['low', 'the scene is drawn directly'],
  ])(
    'at level "%s" (%s) the scene comes back as it was, and the controls still count',
    async (level) => {
      const size = { width: 960, height: 600 };
      const options = {
        ...size,
        storage: { 'quentora.quality': level },
        beforeGoto: steadyFrameClock,
      };
      await withPage(session, options, async (opened) => {
        const { page } = opened;
        // Let the page draw a while on the steady clock before it is judged.
        await animationFrames(page, DRAWN_FRAMES);
        const linesBefore = tierLines(opened).length;
        const countsBefore = await rendererCounts(page);
        // How much the picture changes by itself over a few frames.
        const earlier = await page.screenshot();
        await animationFrames(page, DRAWN_FRAMES);
        const before = await page.screenshot();
        const noise = await screenshotDifference(page, earlier, before);

        const loseContext = await page.evaluateHandle(() =>
          document
            .querySelector('#stage canvas')
            .getContext('webgl2')
            .getExtension('WEBGL_lose_context'),
        );
        await loseContext.evaluate((ext) => ext.loseContext());
        await expect.poll(() => contextIsLost(page)).toBe(true);
        // The loop goes on while nothing can be drawn.
        await animationFrames(page, 10);
        await watchTierBar(page);
        await loseContext.evaluate((ext) => ext.restoreContext());
        await expect.poll(() => contextIsLost(page)).toBe(false);
        await animationFrames(page, DRAWN_FRAMES);

        const after = await page.screenshot();
        const change = await screenshotDifference(page, before, after);
        const countsAfter = await rendererCounts(page);
        console.info(
          `context loss at "${level}": counts before`,
          countsBefore,
          'after',
          countsAfter,
          `picture change ${change.toFixed(2)} (by itself ${noise.toFixed(2)})`,
        );
        expect(await stageBrightnessSpread(page)).toBeGreaterThan(4);
        // The programs were compiled again before the first frame, as at the start, with
        // their progress shown over the stage, and that is over.
        expect(await page.evaluate(() => window.tierBarShown)).toBe(true);
        expect(await page.locator('#tierProgress').isHidden()).toBe(true);
        // Shadows and reflections are back: the picture differs no more than it does anyway.
        expect(change).toBeLessThan(2 * noise + 2);
        // Nothing is made twice. What has not been drawn since the return (the hidden night
        // dome, shaders that start-up compiled ahead) waits until it is.
        for (const name of ['geometries', 'textures', 'programs']) {
          expect(countsAfter[name]).toBeLessThanOrEqual(countsBefore[name]);
        }

        const ball = screenOf(podPoint(RIGHT_POD, DRAIN_BALL), size);
        await dragMouse(page, ball, { x: ball.x, y: ball.y + 150 });
        await page.click('#victoryBtn');
        expect(await page.textContent('#overlayLine')).toBe(DRAINED);
        expect(await page.textContent('#overlayStats')).toMatch(/^Controls steered: 1 \u00b7 /);
        expect(tierLines(opened)).toHaveLength(linesBefore);
      });
    },
    TEST_TIMEOUT,
  );
});
