// The two pictures the look is judged by, taken in one Chromium, 1280×800, from the
// default camera:
// - the floor: the software profile (SwiftShader names itself), stored level "medium",
//   FLOOR_SETTLE_MS after its first picture, when the resolution has settled;
// - "high": the page told a GPU draws it, stored level "high", its first drawn picture,
//   held on the canvas (no later frame is drawn) so no downgrade can come before the shot.
import { sleep } from './stats.js';

export const LOOK_SIZE = Object.freeze({ width: 1280, height: 800 });
export const FLOOR_SETTLE_MS = 10000;
const FIRST_PICTURE_TIMEOUT_MS = 240000;
const TIER_LINE = /^\[QUENTORA\] quality level (\d) /;

/**
 * Runs in the page before its scripts: stores the level, may tell the page what draws it,
 * notes when the loading indicator lifts (the first drawn picture) and, with `hold`, lets no
 * animation frame run after it.
 */
function prepareLook({ level, renderer, hold }) {
  try {
    localStorage.setItem('quentora.quality', level);
  } catch {
    // about:blank has no storage; the page's own document does
  }
  if (renderer) globalThis.quentoraRenderer = renderer;
  window.lookFirstPictureMs = -1;
  let holding = false;
  const add = DOMTokenList.prototype.add;
  DOMTokenList.prototype.add = function (...tokens) {
    const loading = document.getElementById('loading');
    if (window.lookFirstPictureMs < 0 && this === loading?.classList && tokens.includes('done')) {
      window.lookFirstPictureMs = performance.now();
      holding = hold;
    }
    return add.apply(this, tokens);
  };
  if (!hold) return;
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    requestFrame(function held(stamp) {
      if (holding) requestFrame(held);
      else callback(stamp);
    });
}

async function openLook(browser, url, options) {
  const context = await browser.newContext({ viewport: LOOK_SIZE, deviceScaleFactor: 1 });
  await context.addInitScript(prepareLook, options);
  const page = await context.newPage();
  const tiers = [];
  const errors = [];
  page.on('console', (message) => {
    const tier = TIER_LINE.exec(message.text());
    if (tier) tiers.push(Number(tier[1]));
  });
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.lookFirstPictureMs >= 0, null, {
    timeout: FIRST_PICTURE_TIMEOUT_MS,
    polling: 100,
  });
  return { context, page, tiers, errors };
}

function checkErrors(errors, which) {
  if (errors.length > 0) throw new Error(`${which}: the page reported ${errors.join('; ')}`);
}

/**
 * The settled floor: { png, tiers, pixelRatio }, `tiers` every tier the page applied,
 * `pixelRatio` the canvas's pixels per CSS pixel when the picture was taken.
 */
export async function floorPicture(browser, url, settleMs = FLOOR_SETTLE_MS) {
  const look = await openLook(browser, url, { level: 'medium', renderer: null, hold: false });
  try {
    const firstMs = await look.page.evaluate(() => window.lookFirstPictureMs);
    const nowMs = await look.page.evaluate(() => performance.now());
    await sleep(Math.max(0, firstMs + settleMs - nowMs));
    const png = await look.page.screenshot({ type: 'png' });
    const pixelRatio = await look.page.evaluate(() => {
      const canvas = document.querySelector('#stage canvas');
      return canvas.width / canvas.clientWidth;
    });
    checkErrors(look.errors, 'the floor');
    return { png, tiers: look.tiers, pixelRatio };
  } finally {
    await look.context.close();
  }
}

/** High's first picture: { png, tiers }; throws unless tier 0 drew it. */
export async function highPicture(browser, url) {
  const look = await openLook(browser, url, { level: 'high', renderer: 'gpu', hold: true });
  try {
    const png = await look.page.screenshot({ type: 'png' });
    checkErrors(look.errors, '"high"');
    if (look.tiers.join() !== '0') {
      throw new Error(`"high"'s first picture was drawn after tiers ${look.tiers.join(', ')}`);
    }
    return { png, tiers: look.tiers };
  } finally {
    await look.context.close();
  }
}
