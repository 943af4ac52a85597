// The page on a software rasteriser (SwiftShader, which names itself): a quality change
// keeps the last picture up while the new tier's programs compile, and a press's change to
// the overlay is painted before the next drawn frame. Run `npm run build` first.
import { describe, expect, it } from 'vitest';
import {
  QUALITY_LINE,
  SETTLE_TIMEOUT,
  TEST_TIMEOUT,
  useBrowserSession,
  withPage,
} from '../support/harness.js';
import { steadyFrameClock } from '../support/meteredPage.js';
import { stageBrightnessSpread } from './stageLook.js';

const session = useBrowserSession();

/**
 * Counts the page's draw calls in `window.glDraws`. With `minFrameMs`, every display frame
 * (drawn or not) takes at least that long, so each one is slower than the floor's frame cap
 * and is a processed frame.
 */
function countDraws(page, minFrameMs = 0) {
  return page.addInitScript((frameMs) => {
    window.glDraws = 0;
    const proto = WebGL2RenderingContext.prototype;
    for (const name of [
      'drawArrays',
      'drawElements',
      'drawArraysInstanced',
      'drawElementsInstanced',
    ]) {
      const original = proto[name];
      proto[name] = function (...args) {
        window.glDraws += 1;
        return original.apply(this, args);
      };
    }
    if (frameMs <= 0) return;
    const requestFrame = window.requestAnimationFrame.bind(window);
    let frameStamp = -1;
    window.requestAnimationFrame = (callback) =>
      requestFrame((stamp) => {
        // The first callback of each display frame holds it up.
        if (stamp !== frameStamp) {
          frameStamp = stamp;
          const until = performance.now() + frameMs;
          while (performance.now() < until);
        }
        callback(stamp);
      });
  }, minFrameMs);
}

/**
 * Records in `window.loadingSeen` each percent the loading indicator shows and the moment it
 * lifts; at that moment, inside the very call that lifts it, it reads the canvas's drawing
 * buffer and keeps the brightness spread of what the canvas holds.
 */
function watchLoading(page) {
  return page.addInitScript(() => {
    window.loadingSeen = [];
    // what the canvas's drawing buffer holds right now
    const pictureSpread = () => {
      const canvas = document.querySelector('#stage canvas');
      const gl = canvas.getContext('webgl2');
      const pixels = new Uint8Array(canvas.width * canvas.height * 4);
      gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      return window.brightnessSpread(pixels);
    };
    const add = DOMTokenList.prototype.add;
    DOMTokenList.prototype.add = function (...tokens) {
      const loading = document.getElementById('loading');
      if (loading && this === loading.classList && tokens.includes('done')) {
        window.loadingSeen.push({ lifted: true, spread: pictureSpread() });
      }
      return add.apply(this, tokens);
    };
    const setAttribute = Element.prototype.setAttribute;
    Element.prototype.setAttribute = function (name, value) {
      if (this.id === 'loading' && name === 'aria-valuenow') {
        const percent = Number(value);
        if (percent !== window.loadingSeen.at(-1)?.percent) window.loadingSeen.push({ percent });
      }
      return setAttribute.call(this, name, value);
    };
  });
}

/**
 * Records in `window.resolutionSeen` every change of the canvas's size after the first
 * picture: the new width, the shaders compiled in the frame that made it, and the brightness
 * spread of what the canvas holds at the end of that frame (0 for a cleared canvas).
 */
function watchResolution(page) {
  return page.addInitScript(() => {
    const seen = { compiles: 0, changes: [] };
    window.resolutionSeen = seen;
    const compileShader = WebGL2RenderingContext.prototype.compileShader;
    WebGL2RenderingContext.prototype.compileShader = function (...args) {
      seen.compiles += 1;
      return compileShader.apply(this, args);
    };
    const requestFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) =>
      requestFrame((stamp) => {
        const canvas = document.querySelector('#stage canvas');
        const drawn = document.getElementById('loading')?.classList.contains('done');
        const width = canvas?.width;
        const compiles = seen.compiles;
        callback(stamp);
        if (!drawn || canvas.width === width) return;
        const gl = canvas.getContext('webgl2');
        const pixels = new Uint8Array(canvas.width * canvas.height * 4);
        gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        seen.changes.push({
          width: canvas.width,
          compiled: seen.compiles - compiles,
          spread: window.brightnessSpread(pixels),
        });
      });
  });
}

/**
 * Makes every display frame at least `extraMs` longer on the clock the page reads
 * (`performance.now` and the frame stamps) than it really took, installed before the
 * page's script runs. Time still flows within a frame, so a warm-up keeps its budget; only
 * the frame rate the page measures drops, on a quick machine as on a slow one.
 */
function slowFrameClock(page, extraMs) {
  return page.addInitScript((frameMs) => {
    const realNow = performance.now.bind(performance);
    const requestFrame = window.requestAnimationFrame.bind(window);
    let offset = 0;
    let frameStamp = -1;
    performance.now = () => realNow() + offset;
    window.requestAnimationFrame = (callback) =>
      requestFrame((stamp) => {
        // Callbacks of one frame share its stamp; the clock jumps once per frame.
        if (stamp !== frameStamp) {
          frameStamp = stamp;
          offset += frameMs;
        }
        callback(stamp + offset);
      });
  }, extraMs);
}

const canvasWidth = (page) => page.evaluate(() => document.querySelector('#stage canvas').width);

describe('on a software rasteriser', () => {
  it(
    'fills the loading indicator step by step, and lifts it only on a picture of the scene',
    async () => {
      const options = { width: 1280, height: 800, beforeGoto: watchLoading };
      await withPage(session, options, async ({ page }) => {
        const seen = await page.evaluate(() => window.loadingSeen);
        const percents = seen.filter((s) => 'percent' in s).map((s) => s.percent);
        // compiled in several steps, each shown, never going back
        expect(percents.filter((p) => p > 0 && p < 100).length).toBeGreaterThan(1);
        expect(percents).toEqual([...percents].sort((a, b) => a - b));
        // full before it lifts, and lifted by a frame that drew the scene, not the backdrop
        const lifted = seen.findIndex((s) => s.lifted);
        expect(percents.at(-1)).toBe(100);
        expect(seen.slice(0, lifted).at(-1)).toEqual({ percent: 100 });
        expect(seen[lifted].spread).toBeGreaterThan(8);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'a quality change, and the downgrade back to the floor, never leave the stage blank',
    async () => {
      // every frame takes over 100 ms on the page's clock: under 10 a second at any tier
      const options = { width: 1280, height: 800, beforeGoto: (page) => slowFrameClock(page, 100) };
      await withPage(session, options, async ({ page, consoleLines }) => {
        const tiers = () =>
          consoleLines
            .filter((l) => QUALITY_LINE.test(l.text))
            .map((l) => Number(QUALITY_LINE.exec(l.text)[1]));
        const floorWidth = await canvasWidth(page);
        expect(floorWidth).toBe(512); // 1280 at the floor's 0.4
        await page.click('.mc-qbtns button[data-q="high"]');
        // The chip shows the choice at once, before any frame.
        const chip = await page.locator('.mc-qbtns button.on').getAttribute('data-q');
        expect(chip).toBe('high');
        expect(tiers()).toEqual([4, 0]);
        // Its programs compile behind the last picture, their progress shown under the tag
        // (how far it has got by now depends on how quick the compiles are).
        const tierBar = page.locator('#tierProgress');
        await tierBar.waitFor({ state: 'visible' });
        // That slow, "high" goes down to tier 3 and then to the floor again; every picture
        // on the way, each new tier's programs compiled behind the last one, shows the scene.
        const widths = new Set();
        const spreads = [];
        const backAtFloor = () => tiers().length > 2 && tiers().at(-1) === 4;
        for (let shot = 0; shot < 200; shot++) {
          const width = await canvasWidth(page);
          widths.add(width);
          spreads.push(await stageBrightnessSpread(page));
          if (backAtFloor() && width === floorWidth) break;
        }
        expect(backAtFloor()).toBe(true);
        expect(widths.size).toBeGreaterThan(1); // a richer tier was drawn on the way
        expect(Math.min(...spreads)).toBeGreaterThan(4);
        // and the floor's first picture lifts the bar
        await tierBar.waitFor({ state: 'hidden' });
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'raises the pixel ratio step by step while frames are quick, compiling nothing and never blank',
    async () => {
      const options = {
        width: 1280,
        height: 800,
        // every frame looks quick on this clock: the ratio climbs
        beforeGoto: async (page) => {
          await steadyFrameClock(page);
          await watchResolution(page);
        },
      };
      await withPage(session, options, async ({ page, consoleLines }) => {
        expect(await canvasWidth(page)).toBe(512); // the floor's cheapest, 0.4
        await page.waitForFunction(() => window.resolutionSeen.changes.length >= 2, null, {
          timeout: SETTLE_TIMEOUT,
          polling: 250,
        });
        const changes = await page.evaluate(() => window.resolutionSeen.changes.slice(0, 2));
        // 0.45 and 0.5 of 1280, each drawn in the frame that set it, without a compile
        expect(changes.map((c) => c.width)).toEqual([576, 640]);
        expect(changes.map((c) => c.compiled)).toEqual([0, 0]);
        for (const change of changes) expect(change.spread).toBeGreaterThan(8);
        // still the floor: the tier stays, only the pixels changed
        const tiers = consoleLines.filter((l) => QUALITY_LINE.test(l.text));
        expect(tiers.map((l) => QUALITY_LINE.exec(l.text)[1])).toEqual(['4']);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'paints the readout of a key press before the next frame draws, and the frame after draws',
    async () => {
      const options = { width: 1280, height: 800, beforeGoto: (page) => countDraws(page, 50) };
      await withPage(session, options, async ({ page }) => {
        for (const key of ['2', '3', '4']) {
          const seen = await page.evaluate(
            (pressed) =>
              new Promise((done) => {
                const before = window.glDraws;
                document.body.dispatchEvent(
                  new KeyboardEvent('keydown', { key: pressed, bubbles: true }),
                );
                const shown = document.getElementById('readout').classList.contains('shown');
                // Runs in the next rendering update, after the page's own frame.
                requestAnimationFrame(() => {
                  const inNext = window.glDraws - before;
                  requestAnimationFrame(() =>
                    done({ shown, inNext, inAfter: window.glDraws - before - inNext }),
                  );
                });
              }),
            key,
          );
          expect(seen.shown).toBe(true);
          expect(seen.inNext).toBe(0);
          expect(seen.inAfter).toBeGreaterThan(0);
        }
      });
    },
    TEST_TIMEOUT,
  );
});
