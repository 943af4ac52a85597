// Frame counter of the bench build (`vite build --mode bench`): the frame loop calls
// frameDrawn() only when import.meta.env.MODE is 'bench', so the shipped bundle never
// contains this module. tools/benchmark reads its console lines from either engine:
//   quentora-bench first-frame <ms since navigation start> at <epoch ms> size <w>x<h>
//   quentora-bench fps <frames per second> level <stored level> frames <n> ms <ms>
// The epoch time lets the bench measure launch → first scene without trusting how
// quickly an engine forwards console lines.
import { readStoredLevel } from './quality.js';

const REPORT_INTERVAL_MS = 1000;

let reportStart = -1;
let framesSinceReport = 0;

function storedLevel() {
  try {
    return readStoredLevel(window.localStorage);
  } catch {
    return readStoredLevel(null);
  }
}

function reportFirstFrame(now) {
  const epoch = Math.round(performance.timeOrigin + now);
  const size = `${window.innerWidth}x${window.innerHeight}`;
  console.info(`quentora-bench first-frame ${Math.round(now)} at ${epoch} size ${size}`);
}

/** Call once after each processed frame's draw; the first call marks the first drawn scene. */
export function frameDrawn() {
  const now = performance.now();
  if (reportStart < 0) {
    reportFirstFrame(now);
    reportStart = now;
    return;
  }
  framesSinceReport += 1;
  const elapsed = now - reportStart;
  if (elapsed < REPORT_INTERVAL_MS) return;
  const fps = (framesSinceReport * 1000) / elapsed;
  const counts = `frames ${framesSinceReport} ms ${Math.round(elapsed)}`;
  console.info(`quentora-bench fps ${fps.toFixed(1)} level ${storedLevel()} ${counts}`);
  reportStart = now;
  framesSinceReport = 0;
}

/**
 * Lets the resilience tests and the soak tool read the renderer's resource counts and
 * the view's shape from outside (bench build only, like frameDrawn). Read on every call:
 * a returning WebGL context gives the renderer new statistics.
 */
export function exposeBenchProbe(renderer, camera) {
  window.quentoraBench = {
    rendererCounts() {
      const { memory, programs } = renderer.info;
      return {
        geometries: memory.geometries,
        textures: memory.textures,
        programs: programs ? programs.length : 0,
      };
    },
    view() {
      const canvas = renderer.domElement;
      return {
        aspect: camera.aspect,
        fov: camera.fov,
        pixelRatio: renderer.getPixelRatio(),
        canvasCss: [canvas.clientWidth, canvas.clientHeight],
        canvasPixels: [canvas.width, canvas.height],
      };
    },
  };
}
