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

const LIGHT_DEFINES = /#define NUM_(DIR|POINT|SPOT|RECT_AREA|HEMI)_LIGHTS (\d+)/g;

/** Lights of every kind that one compiled program loops over, read from its shader source. */
function lightsInProgram(gl, program) {
  let count = 0;
  for (const shader of gl.getAttachedShaders(program) ?? []) {
    if (gl.getShaderParameter(shader, gl.SHADER_TYPE) !== gl.FRAGMENT_SHADER) continue;
    for (const match of (gl.getShaderSource(shader) ?? '').matchAll(LIGHT_DEFINES)) {
      count += Number(match[2]);
    }
  }
  return count;
}

/**
 * Lets the resilience tests and the soak tool read the renderer's resource counts and
 * the view's shape from outside (bench build only, like frameDrawn). Read on every call:
 * a returning WebGL context gives the renderer new statistics.
 */
export function exposeBenchProbe(renderer, camera, rendererProfile) {
  const { software, rendererName, caveatRefused } = rendererProfile;
  console.info(
    `quentora-bench renderer software ${software} caveat-refused ${caveatRefused} name ${rendererName}`,
  );
  window.quentoraBench = {
    rendererProfile,
    rendererCounts() {
      const { memory, programs } = renderer.info;
      return {
        geometries: memory.geometries,
        textures: memory.textures,
        programs: programs ? programs.length : 0,
      };
    },
    /** { name, lights } of each compiled program: the lights its fragment shader loops over. */
    programLights() {
      const gl = renderer.getContext();
      return (renderer.info.programs ?? []).map((program) => ({
        name: program.name,
        lights: lightsInProgram(gl, program.program),
      }));
    },
    view() {
      const canvas = renderer.domElement;
      return {
        aspect: camera.aspect,
        fov: camera.fov,
        pixelRatio: renderer.getPixelRatio(),
        antialias: renderer.getContextAttributes().antialias,
        canvasCss: [canvas.clientWidth, canvas.clientHeight],
        canvasPixels: [canvas.width, canvas.height],
      };
    },
  };
}
