// The software floor keeps the look of "high": its settled picture against high's first one,
// in one Chromium, compared on the stage the way `make bench` does (tools/benchmark/look.js).
// Run `npm run build` first.
import { describe, expect, it } from 'vitest';
import { TEST_TIMEOUT, useBrowserSession } from '../support/harness.js';
import { floorPicture, highPicture } from '../../tools/benchmark/lib/lookShots.js';
import { compareStage, decodePng } from '../../tools/benchmark/lib/pictures.js';

const session = useBrowserSession();

/**
 * The goal is an SSIM of 0.85 and a mean luminance within 5 %; two launches of one level
 * differ by up to 0.03 in SSIM (random bubbles, steam and flicker), hence the margins.
 */
const LEAST_SSIM = 0.8;
const MOST_LUMINANCE_CHANGE = 0.1;

describe('the look at the software floor', () => {
  it(
    'its settled picture is close to "high"\'s first picture, in structure and brightness',
    async () => {
      const floor = await floorPicture(session.browser, session.server.url);
      const high = await highPicture(session.browser, session.server.url);
      // the floor drew it, and "high" its richest tier
      expect(floor.tiers).toEqual([4]);
      expect(high.tiers).toEqual([0]);
      const look = compareStage(decodePng(floor.png), decodePng(high.png));
      console.info(
        `floor vs high: SSIM ${look.ssim.toFixed(3)}, mean luminance ` +
          `${look.luminanceA.toFixed(3)} vs ${look.luminanceB.toFixed(3)}`,
      );
      expect(look.ssim).toBeGreaterThanOrEqual(LEAST_SSIM);
      expect(Math.abs(look.luminanceA / look.luminanceB - 1)).toBeLessThan(MOST_LUMINANCE_CHANGE);
    },
    TEST_TIMEOUT,
  );
});
