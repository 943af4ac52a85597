// The overlay for people who use assistive technology or ask for less motion: an axe-core
// audit of the start, the hint, the open console and the result card; an accessible
// name for every control; no decorative motion under prefers-reduced-motion; and the key
// readout clear of the console and the card.
import { describe, expect, it } from 'vitest';
import { auditPage } from './axe.js';
import { TEST_TIMEOUT, useBrowserSession, withPage } from '../support/harness.js';

const session = useBrowserSession();

/** Every control of the overlay that is on screen now, with the name it is announced by. */
function controlNames(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('button, [role="slider"], [tabindex]'))
      .filter((element) => element.getClientRects().length > 0)
      .map((element) => ({
        control: element.id || element.dataset.knob || element.dataset.stick || element.textContent,
        name: (
          element.getAttribute('aria-label') ??
          element
            .getAttribute('aria-labelledby')
            ?.split(' ')
            .map((id) => document.getElementById(id)?.textContent ?? '')
            .join(' ') ??
          element.textContent
        ).trim(),
      })),
  );
}

describe('accessibility', () => {
  it(
    'finds no serious or critical violation at the start, with the hint, with the console open or on the result card',
    async () => {
      await withPage(session, {}, async ({ page }) => {
        expect(await auditPage(page), 'at the start').toEqual([]);
        await page.click('#infoBtn');
        await page.waitForSelector('#hint:not(.hidden)');
        expect(await auditPage(page), 'with the hint').toEqual([]);
        await page.click('#victoryBtn');
        await page.waitForSelector('#overlay:not(.hidden)');
        expect(await auditPage(page), 'on the result card').toEqual([]);
      });
      const narrow = { width: 700, height: 800 };
      await withPage(session, narrow, async ({ page }) => {
        await page.click('#controlBtn');
        await page.waitForSelector('#mobileConsole:not(.hidden)');
        expect(await auditPage(page), 'with the console open').toEqual([]);
        const names = await controlNames(page);
        expect(names.filter((c) => c.name === '')).toEqual([]);
        // the console's five controls are among them, each named by its label
        expect(
          names.filter((c) => ['bubbles', 'heat', 'lights', 'jets', 'drain'].includes(c.control)),
        ).toEqual([
          { control: 'bubbles', name: 'BUBBLES' },
          { control: 'heat', name: 'HEAT' },
          { control: 'lights', name: 'LIGHTS' },
          { control: 'jets', name: 'JETS' },
          { control: 'drain', name: 'DRAIN' },
        ]);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    "stops the overlay's decorative motion when less motion is asked for, and only then",
    async () => {
      await withPage(session, {}, async ({ page }) => {
        const motion = () =>
          page.evaluate(() => {
            const style = (selector) => getComputedStyle(document.querySelector(selector));
            return [
              style('#victoryBtn').animationName,
              style('#loading .progress-fill').transitionDuration,
              style('#overlay').animationName,
              style('.overlay-card').animationName,
              style('#readout').transitionDuration,
              style('#loading').transitionDuration,
            ];
          });
        expect(await motion()).toEqual([
          'victory-pulse',
          '0.2s',
          'overlay-fade',
          'overlay-card-in',
          '0.4s',
          // the start's indicator goes in the paint of the first picture, never fading over it
          '0s',
        ]);
        await page.emulateMedia({ reducedMotion: 'reduce' });
        expect(await motion()).toEqual(['none', '0s', 'none', 'none', '0s', '0s']);
        // VICTORY keeps its resting glow, only still
        expect(
          await page.evaluate(
            () => getComputedStyle(document.getElementById('victoryBtn')).boxShadow,
          ),
        ).not.toBe('none');
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'shows the key readout above the open console and never over the result card',
    async () => {
      const options = { width: 700, height: 800 };
      await withPage(session, options, async ({ page }) => {
        const boxes = () =>
          page.evaluate(() => {
            const box = (id) => document.getElementById(id).getBoundingClientRect();
            const readout = document.getElementById('readout');
            return {
              shown:
                getComputedStyle(readout).display !== 'none' && readout.classList.contains('shown'),
              text: readout.textContent,
              readoutBottom: box('readout').bottom,
              consoleTop: box('mobileConsole').top,
            };
          });
        await page.click('#controlBtn');
        await page.waitForSelector('#mobileConsole:not(.hidden)');
        await page.keyboard.press('4');
        const overConsole = await boxes();
        expect(overConsole).toMatchObject({ shown: true, text: 'HEAT 55' });
        expect(overConsole.readoutBottom).toBeLessThanOrEqual(overConsole.consoleTop);
        await page.keyboard.press('v');
        await page.waitForSelector('#overlay:not(.hidden)');
        expect((await boxes()).shown).toBe(false);
        await page.keyboard.press('ArrowUp'); // the page behind the card takes no keys
        expect((await boxes()).shown).toBe(false);
      });
    },
    TEST_TIMEOUT,
  );
});
