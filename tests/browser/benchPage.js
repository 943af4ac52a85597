// The bench build of the page (`vite build --mode bench`): the shipped page code plus the
// probe of app/benchProbe.js, which lets a test read the renderer's resource counts.
// Built into a fresh temporary folder, so runs never meet one another or dist/.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const ROOT = resolve(import.meta.dirname, '../..');

/** Builds the bench page; answers its folder and a function that removes it again. */
export function buildBenchPage() {
  const dir = mkdtempSync(join(tmpdir(), 'quentora-bench-page-'));
  execFileSync(
    'npx',
    ['vite', 'build', '--mode', 'bench', '--outDir', dir, '--emptyOutDir', '--logLevel', 'warn'],
    { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] },
  );
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** The renderer's geometry, texture and program counts, through the bench probe. */
export function rendererCounts(page) {
  return page.evaluate(() => window.quentoraBench.rendererCounts());
}

/** The camera's aspect and field of view, the pixel ratio and the canvas's sizes. */
export function viewShape(page) {
  return page.evaluate(() => window.quentoraBench.view());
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
