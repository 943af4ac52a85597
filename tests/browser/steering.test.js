// Every way of steering shows everywhere: keys and a gamepad steer through the tub as a
// pointer does, a console change turns the 3D knob, the result card behaves as a dialog,
// and widening the window brings VICTORY back. Run `npm run build` first.
import { describe, expect, it } from 'vitest';
import {
  DRAINED,
  LEFT_POD,
  TEST_TIMEOUT,
  animationFrames,
  dragMouse,
  podPoint,
  screenOf,
  screenshotDifference,
  useBrowserSession,
  withPage,
} from '../support/harness.js';

const LOW = { 'quentora.quality': 'low' };
const BUBBLES_KNOB = [-0.24, 0.8, 0.44];

const session = useBrowserSession();

const isHidden = (page, selector) =>
  page.locator(selector).evaluate((el) => el.classList.contains('hidden'));
const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? null);

/** A standard gamepad the test holds in `window.testPad`, seen through getGamepads. */
function installFakePad() {
  const pad = {
    id: 'test pad',
    index: 0,
    connected: true,
    mapping: 'standard',
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.testPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
}

describe('keyboard', () => {
  it(
    'selects DRAIN, lowers it sixteen steps and presses VICTORY; the card is a dialog',
    async () => {
      await withPage(session, { width: 1280, height: 800, storage: LOW }, async ({ page }) => {
        await page.keyboard.press('2');
        await expect.poll(() => page.textContent('#readout')).toBe('DRAIN 100');
        for (let i = 0; i < 16; i++) await page.keyboard.press('ArrowDown');
        expect(await page.textContent('#readout')).toBe('DRAIN 20');
        expect(await page.locator('#readout').getAttribute('aria-live')).toBe('polite');
        await page.keyboard.press('v');
        expect(await isHidden(page, '#overlay')).toBe(false);
        expect(await page.textContent('#overlayLine')).toBe(DRAINED);
        expect(await page.textContent('#overlayStats')).toMatch(/^Controls steered: 16 \u00b7 /);

        // Focus sits on "Keep soaking" and Tab keeps it inside the card.
        expect(await focusedId(page)).toBe('overlayBtn');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Shift+Tab');
        expect(await focusedId(page)).toBe('overlayBtn');
        // The page behind is inert: neither keys nor the pointer reach it.
        expect(await page.evaluate(() => document.getElementById('app').inert)).toBe(true);
        await page.keyboard.press('1');
        await page.keyboard.press('ArrowUp');
        await page.mouse.click(640, 751); // where VICTORY is
        expect(await page.textContent('#overlayStats')).toMatch(/^Controls steered: 16 \u00b7 /);
        expect(await isHidden(page, '#overlay')).toBe(false);

        await page.keyboard.press('Escape');
        expect(await isHidden(page, '#overlay')).toBe(true);
        expect(await focusedId(page)).toBe('victoryBtn');
        // Enter on the focused VICTORY opens it again, Enter on its button closes it.
        await page.keyboard.press('Enter');
        expect(await isHidden(page, '#overlay')).toBe(false);
        await page.keyboard.press('Enter');
        expect(await isHidden(page, '#overlay')).toBe(true);
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'reaches every HUD button with Tab, with a gold focus ring',
    async () => {
      const options = { width: 1280, height: 800, storage: LOW };
      await withPage(session, options, async ({ page }) => {
        const reached = [];
        for (let i = 0; i < 7; i++) {
          await page.keyboard.press('Tab');
          reached.push(
            await page.evaluate(() => {
              const el = document.activeElement;
              const style = getComputedStyle(el);
              return `${el.id || el.dataset.q} ${style.outlineStyle} ${style.outlineColor}`;
            }),
          );
        }
        const ring = 'solid rgb(242, 201, 104)';
        expect(reached).toEqual(
          ['low', 'medium', 'high', 'uhigh', 'infoBtn', 'muteBtn', 'victoryBtn'].map(
            (name) => `${name} ${ring}`,
          ),
        );
      });
    },
    TEST_TIMEOUT,
  );
});

describe('gamepad', () => {
  it(
    'holds the right stick down to empty the tub, then A shows the drained verdict',
    async () => {
      // A small window: the tub empties over 1.7 s of frame time, frames are slow here.
      const options = {
        width: 480,
        height: 360,
        storage: LOW,
        beforeGoto: (page) => page.addInitScript(installFakePad),
      };
      await withPage(session, options, async ({ page }) => {
        await page.evaluate(() => (window.testPad.axes[3] = 1));
        await expect
          .poll(() => page.textContent('#readout'), { timeout: 300000, intervals: [250] })
          .toBe('DRAIN 0');
        await page.evaluate(() => (window.testPad.axes[3] = 0));
        await animationFrames(page, 3);
        await page.evaluate(() => (window.testPad.buttons[0].pressed = true));
        await expect
          .poll(() => isHidden(page, '#overlay'), { timeout: 60000, intervals: [250] })
          .toBe(false);
        expect(await page.textContent('#overlayLine')).toBe(DRAINED);
        expect(await page.textContent('#overlayStats')).toMatch(/^Controls steered: 1 \u00b7 /);
        // Still held: the card stays until A is pressed again.
        await animationFrames(page, 3);
        expect(await isHidden(page, '#overlay')).toBe(false);
        await page.evaluate(() => (window.testPad.buttons[0].pressed = false));
        await animationFrames(page, 2);
        await page.evaluate(() => (window.testPad.buttons[0].pressed = true));
        await expect.poll(() => isHidden(page, '#overlay'), { timeout: 60000 }).toBe(true);
      });
    },
    TEST_TIMEOUT,
  );
});

describe('the console in a narrow window', () => {
  it(
    'turns the 3D knob when BUBBLES changes on the console',
    async () => {
      // Narrow but still landscape, so the pods stand where the rest pose expects them.
      const size = { width: 700, height: 500 };
      const options = { ...size, storage: LOW, settle: true };
      await withPage(session, options, async ({ page }) => {
        const knob = screenOf(podPoint(LEFT_POD, BUBBLES_KNOB), size);
        // just the knob's face, where its gold pointer turns
        const clip = { x: knob.x - 6, y: knob.y - 6, width: 12, height: 12 };
        const shot = async () => {
          await animationFrames(page, 3);
          return page.screenshot({ clip });
        };
        const first = await shot();
        const still = await shot();
        await page.click('#controlBtn');
        const dial = await page.locator('.mc-knob[data-knob="bubbles"] .dial').boundingBox();
        const from = { x: dial.x + dial.width / 2, y: dial.y + dial.height / 2 };
        await dragMouse(page, from, { x: from.x, y: from.y + 120 }); // 0.6 down to 0
        await page.click('#mcClose');
        const turned = await shot();
        const noise = await screenshotDifference(page, first, still);
        const moved = await screenshotDifference(page, still, turned);
        expect(moved).toBeGreaterThan(Math.max(3, noise * 3));
      });
    },
    TEST_TIMEOUT,
  );

  it(
    'closes when the window is widened, and VICTORY is back and pressable',
    async () => {
      const options = { width: 700, height: 800, storage: LOW };
      await withPage(session, options, async ({ page }) => {
        await page.click('#controlBtn');
        expect(await page.locator('#victoryBtn').isVisible()).toBe(false);
        await page.keyboard.press('Escape');
        expect(await isHidden(page, '#mobileConsole')).toBe(true);
        await page.click('#controlBtn');
        await page.setViewportSize({ width: 1100, height: 800 });
        await expect
          .poll(() => page.locator('#victoryBtn').isVisible(), { timeout: 60000 })
          .toBe(true);
        expect(await isHidden(page, '#mobileConsole')).toBe(true);
        await page.click('#victoryBtn');
        expect(await isHidden(page, '#overlay')).toBe(false);
      });
    },
    TEST_TIMEOUT,
  );
});
