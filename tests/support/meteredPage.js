// The metered build of the page (`vite build --mode meter`): the shipped page code plus the
// meter of measure/PageMeter.js, which lets a test read the renderer's resource counts, the
// view's shape and where the camera stands.
// Built into a fresh temporary folder, so runs never meet one another or dist/; a browser
// run builds it once for all its files.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inject } from 'vitest';

const ROOT = resolve(import.meta.dirname, '../..');

/** Builds the metered page; answers its folder and a function that removes it again. */
export function buildMeteredPage() {
  const dir = mkdtempSync(join(tmpdir(), 'quentora-metered-page-'));
  execFileSync(
    'npx',
    ['vite', 'build', '--mode', 'meter', '--outDir', dir, '--emptyOutDir', '--logLevel', 'warn'],
    { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] },
  );
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/**
 * The folder of the metered page that this browser run built once, before its first test
 * file (the global set-up in vitest.browser.config.js), for the files that serve it.
 */
export function meteredPageOfRun() {
  return inject('meteredPageDir');
}

/** The renderer's geometry, texture and program counts, through the meter. */
export function rendererCounts(page) {
  return page.evaluate(() => window.quentoraMeter.rendererCounts());
}

/**
 * The camera's aspect, field of view and position, the pixel ratio and the canvas's sizes.
 */
export function viewShape(page) {
  return page.evaluate(() => window.quentoraMeter.view());
}

/** Animation frames in a row in which the camera must stay still to count as at rest. */
const REST_FRAMES = 8;
/** The most the camera may move in one animation frame and still count as still. */
const REST_STEP = 0.001;
/** Animation frames after which a camera still on the move fails the wait. */
const REST_MOST_FRAMES = 2000;

/**
 * Waits until the camera has come to rest: its position (it always looks at the same point,
 * so the position is its whole pose) moves less than REST_STEP in each of REST_FRAMES
 * animation frames in a row. A capped tier leaves display frames between processed ones, in
 * which nothing moves, so one still frame proves nothing. Answers how many animation frames
 * the wait took; fails once the camera has not come to rest within REST_MOST_FRAMES.
 */
export function cameraAtRest(page) {
  return page.evaluate(
    ({ stillFrames, step, mostFrames }) =>
      new Promise((done, fail) => {
        const position = () => window.quentoraMeter.view().cameraPosition;
        let last = position();
        let still = 0;
        let frames = 0;
        const check = () => {
          const now = position();
          const moved = Math.hypot(...now.map((v, i) => v - last[i]));
          last = now;
          frames += 1;
          still = moved < step ? still + 1 : 0;
          if (still >= stillFrames) done(frames);
          else if (frames >= mostFrames)
            fail(new Error(`the camera still moves after ${frames} frames (${moved} a frame)`));
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }),
    { stillFrames: REST_FRAMES, step: REST_STEP, mostFrames: REST_MOST_FRAMES },
  );
}

/**
 * Gives the page a clock that moves 1/60 s with every animation frame, whatever the frame
 * really took (installed before the page's script runs). Software rendering draws a few
 * frames a second, with long stalls while shaders compile, so the adaptive downgrade would
 * move the tier whenever the machine is busy; on this clock every frame looks quick and
 * each level keeps its own tier, so the page before and after an event can be compared.
 */
export function steadyFrameClock(page) {
  return page.addInitScript(() => {
    const frameMs = 1000 / 60;
    const requestFrame = window.requestAnimationFrame.bind(window);
    let now = performance.now();
    let frameStamp = -1;
    performance.now = () => now;
    window.requestAnimationFrame = (callback) =>
      requestFrame((stamp) => {
        // Callbacks of one frame share its stamp; the clock moves once per frame.
        if (stamp !== frameStamp) {
          frameStamp = stamp;
          now += frameMs;
        }
        callback(now);
      });
  });
}
