// Drives the page in its heaviest state, the way a user would: keys for the controls,
// VICTORY and the quality, the mouse wheel for the camera, a decor drag. Positions are the
// landscape rest pose of a 1280 × 800 window (tests/support/harness.js `screenOf`).
import { animationFrames, screenOf } from '../../tests/support/harness.js';

const KEY_STEPS_TO_FULL = 20; // 0.05 a press: from any start to 1
const LEVELS = 4;
// One wheel step of the page multiplies the zoom target by e^(deltaY × 0.0018).
const ZOOM_OUT_DELTA = 160;
const ZOOM_BACK_DELTA = -Math.log(1.5) / 0.0018 / 2;
const EMPTY_WALL = { x: 640, y: 40 };
const BENCH_TOP = [4.55, 0.34, -1.85];
const BENCH_SPOT = [3.2, 0.34, -3.4];
// Frames for the smoothed camera to come within 3 % of its target (a sixth a frame).
const SETTLE_FRAMES = 24;

/** JETS, BUBBLES and HEAT all the way up (keys 1, 3, 4 select them). */
export async function turnEverythingUp(page) {
  for (const key of ['1', '3', '4']) {
    await page.keyboard.press(key);
    for (let i = 0; i < KEY_STEPS_TO_FULL; i += 1) await page.keyboard.press('ArrowUp');
  }
}

async function zoom(page, delta) {
  await page.mouse.move(EMPTY_WALL.x, EMPTY_WALL.y);
  await page.mouse.wheel(0, delta);
  await page.mouse.wheel(0, delta);
  await animationFrames(page, SETTLE_FRAMES);
}

async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let s = 1; s <= 8; s += 1) {
    await page.mouse.move(from.x + ((to.x - from.x) * s) / 8, from.y + ((to.y - from.y) * s) / 8);
  }
  await page.mouse.up();
}

/**
 * One round, from the camera at rest: a bench dragged away and back; the camera pulled
 * out for the night dome; every quality level in turn and back to the stored "uhigh"; a
 * VICTORY card opened and closed, its bubble bursts going on. `atHeaviest(page)` runs
 * then, before the camera comes back to rest.
 */
export async function playRound(page, atHeaviest = async () => {}) {
  const bench = screenOf(BENCH_TOP);
  const spot = screenOf(BENCH_SPOT);
  await drag(page, bench, spot);
  await animationFrames(page, 3);
  await drag(page, spot, bench);
  await zoom(page, ZOOM_OUT_DELTA);
  for (let i = 0; i < LEVELS; i += 1) {
    await page.keyboard.press('q');
    await animationFrames(page, 3);
  }
  await page.keyboard.press('v');
  await animationFrames(page, 3);
  await page.keyboard.press('Escape');
  await animationFrames(page, 4);
  await atHeaviest(page);
  await zoom(page, ZOOM_BACK_DELTA);
}
