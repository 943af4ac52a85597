// The room's environment map, which the reflections sample: made at the start where a GPU
// draws, at three.js's own size, with the tiers as they always were; on a software
// rasteriser only once a tier above the floor is picked. Runs on the metered build (built
// once per run), whose probe reads the map's size.
import { describe, expect, it } from 'vitest';
import {
  QUALITY_LINE,
  TEST_TIMEOUT,
  useBrowserSession,
  waitForConsole,
  withPage,
} from '../support/harness.js';
import { meteredPageOfRun } from '../support/meteredPage.js';
import { qualityLine, qualityTiers } from '../../quality/qualityRules.js';

const session = useBrowserSession({ dist: meteredPageOfRun() });

/** PMREMGenerator's size when none is given (and the least it makes). */
const THREE_DEFAULT_SIZE = 256;
const HIGH_LINE = qualityLine(0, qualityTiers(1)[0]);

const environmentSize = (page) => page.evaluate(() => window.quentoraMeter.environmentSize());

describe('the environment map', () => {
  it(
    "with a GPU (the page told so) starts at the level's own tier with a map of three.js's size",
    async () => {
      const options = { renderer: 'gpu', storage: { 'quentora.quality': 'high' } };
      await withPage(session, options, async ({ page, consoleLines }) => {
        const tiers = consoleLines.filter((l) => QUALITY_LINE.test(l.text)).map((l) => l.text);
        expect(tiers[0]).toBe(HIGH_LINE);
        expect(await environmentSize(page)).toBe(THREE_DEFAULT_SIZE);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'on a software rasteriser has none at the floor, and one once "high" is picked',
    async () => {
      const options = { storage: { 'quentora.quality': 'medium' } };
      await withPage(session, options, async ({ page, consoleLines }) => {
        expect(await environmentSize(page)).toBe(0);
        await page.click('.mc-qbtns button[data-q="high"]');
        await waitForConsole(consoleLines, /^\[QUENTORA\] quality level 0 /);
        await page.waitForFunction(() => window.quentoraMeter.environmentSize() > 0);
        expect(await environmentSize(page)).toBe(THREE_DEFAULT_SIZE);
      });
    },
    TEST_TIMEOUT,
  );
});
