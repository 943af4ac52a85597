// The start-up module in a real browser: the first quality tier it applies, and a
// rendered scene on the canvas. Run `npm run build` first.
import { describe, expect, it } from 'vitest';
import {
  QUALITY_LINE,
  firstFrameDrawn,
  openPage,
  useBrowserSession,
  waitForConsole,
} from '../support/harness.js';
import { stageBrightnessSpread } from './stageLook.js';
import { FLOOR_TIER, qualityLine, qualityTiers } from '../../quality/qualityRules.js';

const session = useBrowserSession();

/** The line the page prints when it applies `tier` at a device pixel ratio of 1. */
const lineOf = (tier) => qualityLine(tier, qualityTiers(1)[tier]);

/** The first tier line the page printed (the adaptive downgrade may add more later). */
async function firstQualityLine(opened) {
  await waitForConsole(opened.consoleLines, QUALITY_LINE);
  return opened.consoleLines.find((l) => QUALITY_LINE.test(l.text));
}

describe('start-up in the browser', () => {
  it('a fresh start on SwiftShader starts at the floor without antialiasing and draws the scene without page errors', async () => {
    // Hold the script back until the document has been looked at: the indicator comes
    // with the document itself, before any script runs.
    let release;
    const scriptHeld = new Promise((done) => (release = done));
    const opened = await openPage(session.browser, session.server, {
      waitFor: 'commit',
      beforeGoto: (page) =>
        page.route('**/assets/*.js', async (route) => {
          await scriptHeld;
          await route.continue();
        }),
    });
    try {
      const loading = opened.page.locator('#loading');
      await loading.waitFor({ state: 'visible', timeout: 30000 });
      expect(await loading.getAttribute('role')).toBe('progressbar');
      expect(await loading.getAttribute('aria-label')).toBe('Filling the tub');
      release();
      // Chromium names its software rasteriser: the plainest tier, and no richer one first.
      const first = await firstQualityLine(opened);
      expect(first.type).toBe('info');
      expect(first.text).toBe(lineOf(FLOOR_TIER));
      expect(await opened.page.locator('#stage canvas').count()).toBe(1);
      const antialias = await opened.page.evaluate(
        () =>
          document.querySelector('#stage canvas').getContext('webgl2').getContextAttributes()
            .antialias,
      );
      expect(antialias).toBe(false);
      // the browser's own menu never opens, wherever the right click lands
      const menuCancelled = await opened.page.evaluate(() =>
        ['#stage canvas', '#victoryBtn', '#muteBtn', '#hint', '#overlayBtn', '.mc-knob'].map(
          (selector) => {
            const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
            return !document.querySelector(selector).dispatchEvent(event);
          },
        ),
      );
      expect(menuCancelled).toEqual([true, true, true, true, true, true]);
      await firstFrameDrawn(opened.page);
      expect(await stageBrightnessSpread(opened.page)).toBeGreaterThan(4);
      expect(
        opened.consoleLines.filter((l) => QUALITY_LINE.test(l.text)).map((l) => l.text),
      ).toEqual([first.text]);
      await expect.poll(() => loading.isVisible(), { timeout: 30000 }).toBe(false);
      expect(opened.errors).toEqual([]);
    } finally {
      await opened.close();
    }
  });

  it.each([
    [null, 2],
    ['high', 0],
  ])('with a GPU, stored %j applies its own tier first (%i), antialiased', async (stored, tier) => {
    const opened = await openPage(session.browser, session.server, {
      renderer: 'gpu',
      storage: stored === null ? {} : { 'quentora.quality': stored },
    });
    try {
      const first = await firstQualityLine(opened);
      expect(first.text).toBe(lineOf(tier));
      const antialias = await opened.page.evaluate(
        () =>
          document.querySelector('#stage canvas').getContext('webgl2').getContextAttributes()
            .antialias,
      );
      expect(antialias).toBe(true);
      expect(opened.errors).toEqual([]);
    } finally {
      await opened.close();
    }
  });

  it('a stored value that is no level behaves as "medium" (portrait window, stays stored)', async () => {
    // A portrait start also runs the portrait arrangement of candles and benches twice.
    const opened = await openPage(session.browser, session.server, {
      width: 600,
      height: 900,
      renderer: 'gpu',
      storage: { 'quentora.quality': 'ultra!' },
    });
    try {
      const first = await firstQualityLine(opened);
      expect(first.text).toBe(lineOf(2));
      const stored = await opened.page.evaluate(() => localStorage.getItem('quentora.quality'));
      expect(stored).toBe('ultra!');
      expect(opened.errors).toEqual([]);
    } finally {
      await opened.close();
    }
  });

  it('without WebGL stops at the renderer: static overlay and the notice, no handlers, one error', async () => {
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/i.test(type) ? null : getContext.call(this, type, ...rest);
      };
    });
    const page = await context.newPage();
    const errors = [];
    const lines = [];
    page.on('pageerror', (err) => errors.push(err));
    page.on('console', (msg) => lines.push(msg.text()));
    try {
      await page.goto(session.server.url, { waitUntil: 'load' });
      // the script ends at the renderer it cannot make
      await expect.poll(() => errors.length).toBeGreaterThan(0);
      expect(errors.map((e) => e.message)).toEqual([expect.stringMatching(/WebGL context/)]);
      expect(await page.locator('#stage canvas').count()).toBe(0);
      expect(lines.filter((l) => QUALITY_LINE.test(l))).toEqual([]);
      // the notice takes the loading indicator's place
      expect(await page.locator('#nogl').isVisible()).toBe(true);
      expect(await page.locator('#loading').isVisible()).toBe(false);
      // VICTORY is on the page (under the notice) but nothing answers it
      await page.locator('#victoryBtn').dispatchEvent('click');
      expect(await page.locator('#overlay').getAttribute('class')).toMatch(/\bhidden\b/);
    } finally {
      await context.close();
    }
  });
});
