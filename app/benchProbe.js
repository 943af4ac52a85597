// Frame counter of the bench build (`vite build --mode bench`): the frame loop calls
// frameDrawn() only when import.meta.env.MODE is 'bench', so the shipped bundle never
// contains this module. tools/benchmark reads its console lines from either engine:
//   quentora-bench first-frame <ms since navigation start> at <epoch ms> size <w>x<h>
//   quentora-bench fps <frames per second> level <stored level> frames <n> ms <ms> pr <ratio>
//   quentora-bench switch to <level> longest-frame <ms> held <ms>
//   quentora-bench start-stall <ms>
// The switch line follows a quality change the bench asks for by storing "<level>@<seconds>"
// under "quentora.bench.switch": the level is chosen that many seconds after the first
// drawn frame; the line gives the longest display frame in the next SWITCH_WATCH_MS and
// how long the last picture stayed before the new tier's first frame.
// The start-stall line, sent with the first frame, gives the longest time the page's main
// thread was busy between the start of the script and the first picture: as long, at
// worst, would a key press have waited for its readout.
// The epoch time lets the bench measure launch → first scene without trusting how
// quickly an engine forwards console lines.
import { readStoredLevel } from '../quality/qualityRules.js';

const REPORT_INTERVAL_MS = 1000;
const SWITCH_KEY = 'quentora.bench.switch';
const SWITCH_WATCH_MS = 15000;

let reportStart = -1;
let framesSinceReport = 0;
// The quality change under watch: when it was made, and when the first frame after it drew.
let switchLevel = null;
let switchPressMs = -1;
let switchDrawnMs = -1;
let longestFrameMs = 0;
// The main thread's heartbeat until the first frame.
const HEARTBEAT_MS = 50;
let heartbeatTimer = null;
let lastBeatMs = -1;
let longestStallMs = 0;

function beat() {
  const nowMs = performance.now();
  longestStallMs = Math.max(longestStallMs, nowMs - lastBeatMs);
  lastBeatMs = nowMs;
  heartbeatTimer = setTimeout(beat, HEARTBEAT_MS);
}

/** Call first thing in the script: from here to the first frame, the main thread's stalls count. */
export function watchStartStalls() {
  lastBeatMs = performance.now();
  heartbeatTimer = setTimeout(beat, HEARTBEAT_MS);
}

function reportStartStall(nowMs) {
  if (heartbeatTimer === null) return;
  clearTimeout(heartbeatTimer);
  heartbeatTimer = null;
  // the time since the last beat is a stall too: the frame that drew took it
  const stallMs = Math.max(longestStallMs, nowMs - lastBeatMs);
  console.info(`quentora-bench start-stall ${Math.round(stallMs)}`);
}

function storedSwitch() {
  try {
    const match = /^(\w+)@(\d+(?:\.\d+)?)$/.exec(window.localStorage.getItem(SWITCH_KEY) ?? '');
    return match ? { level: match[1], afterMs: Number(match[2]) * 1000 } : null;
  } catch {
    return null;
  }
}

/** Display frames after the change, timed by a loop of its own beside the page's. */
function watchFrames(lastMs) {
  requestAnimationFrame((nowMs) => {
    longestFrameMs = Math.max(longestFrameMs, nowMs - lastMs);
    if (nowMs - switchPressMs < SWITCH_WATCH_MS) {
      watchFrames(nowMs);
      return;
    }
    const held = switchDrawnMs < 0 ? 'never' : Math.round(switchDrawnMs - switchPressMs);
    console.info(
      `quentora-bench switch to ${switchLevel} longest-frame ${Math.round(longestFrameMs)} held ${held}`,
    );
  });
}

/** Makes the quality change the bench asked for, if any, and watches the frames around it. */
function scheduleSwitch(quality) {
  const wanted = storedSwitch();
  if (!wanted) return;
  setTimeout(() => {
    switchLevel = wanted.level;
    switchPressMs = performance.now();
    quality.onSetQuality(wanted.level);
    watchFrames(switchPressMs);
  }, wanted.afterMs);
}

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

/**
 * Call once after each processed frame's draw; the first call marks the first drawn scene.
 * `quality` is the QualityManager, for the change the bench may ask for.
 */
export function frameDrawn(quality) {
  const now = performance.now();
  if (switchPressMs >= 0 && switchDrawnMs < 0) switchDrawnMs = now;
  if (reportStart < 0) {
    reportFirstFrame(now);
    reportStartStall(now);
    reportStart = now;
    scheduleSwitch(quality);
    return;
  }
  framesSinceReport += 1;
  const elapsed = now - reportStart;
  if (elapsed < REPORT_INTERVAL_MS) return;
  const fps = (framesSinceReport * 1000) / elapsed;
  const counts = `frames ${framesSinceReport} ms ${Math.round(elapsed)} pr ${quality.pixelRatio}`;
  console.info(`quentora-bench fps ${fps.toFixed(1)} level ${storedLevel()} ${counts}`);
  reportStart = now;
  framesSinceReport = 0;
}

/**
 * Lets the browser tests and the soak tool read the renderer's resource counts, the view's
 * shape, where the camera stands and the environment map's size from outside (bench build
 * only, like frameDrawn). Read on every call: a returning WebGL context gives the renderer
 * new statistics.
 */
export function exposeBenchProbe(renderer, camera, rendererProfile, scene) {
  const { software, rendererName, caveatRefused } = rendererProfile;
  console.info(
    `quentora-bench renderer software ${software} caveat-refused ${caveatRefused} name ${rendererName}`,
  );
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
        cameraPosition: camera.position.toArray(),
        pixelRatio: renderer.getPixelRatio(),
        canvasCss: [canvas.clientWidth, canvas.clientHeight],
        canvasPixels: [canvas.width, canvas.height],
      };
    },
    /** Texels along a face of the environment map's sharpest level; 0 without one. */
    environmentSize() {
      // a prefiltered map is a cube: six faces of one size
      return scene.environment ? scene.environment.image[0].width : 0;
    },
  };
}
