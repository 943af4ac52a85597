// The metered build's meter: it times the page from inside and prints what it took as the
// meter's console lines (meterLines.js), and lets the browser tests and the soak tool read
// the renderer's resource counts, the view's shape and the environment map's size through
// `window.quentoraMeter`. One meter a page, hooked into the start-up by meterHook.js.
//
// A quality change the bench asks for is stored as "<level>@<seconds>" under
// "quentora.meter.switch": the level is chosen that many seconds after the first drawn
// frame; the switch line gives the longest display frame in the next SWITCH_WATCH_MS and
// how long the last picture stayed before the new tier's first frame.
// The start-stall line, sent with the first frame, gives the longest time the page's main
// thread was busy between the start of the script and the first picture: as long, at
// worst, would a key press have waited for its readout.
// The first frame's epoch time lets the bench measure launch → first scene without
// trusting how quickly an engine forwards console lines.
import { readStoredLevel } from '../quality/qualityRules.js';
import { meterLine } from './meterLines.js';

const REPORT_INTERVAL_MS = 1000;
const SWITCH_KEY = 'quentora.meter.switch';
const SWITCH_WATCH_MS = 15000;
/** The main thread's heartbeat until the first frame. */
const HEARTBEAT_MS = 50;

export class PageMeter {
  #window;
  #reportStartMs = -1;
  #framesSinceReport = 0;
  // The quality change under watch: when it was made, and when the first frame after it drew.
  #switchLevel = null;
  #switchPressMs = -1;
  #switchDrawnMs = -1;
  #longestFrameMs = 0;
  #heartbeatTimer = null;
  #lastBeatMs = -1;
  #longestStallMs = 0;

  constructor(window) {
    this.#window = window;
  }

  /** First thing in the script: from here to the first frame, the main thread's stalls count. */
  scriptStarted() {
    this.#lastBeatMs = performance.now();
    this.#heartbeatTimer = setTimeout(this.#beat, HEARTBEAT_MS);
  }

  /** The renderer and the scene are built: names what draws, and opens the readings. */
  sceneBuilt({ renderer, camera, rendererProfile, scene }) {
    const { software, rendererName, caveatRefused } = rendererProfile;
    console.info(meterLine.renderer({ software, caveatRefused, name: rendererName }));
    // Read on every call: a returning WebGL context gives the renderer new statistics.
    this.#window.quentoraMeter = {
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

  /**
   * After each processed frame's draw; the first call marks the first drawn scene.
   * `quality` is the level policy, for the change the bench may ask for.
   */
  frameDrawn(quality) {
    const nowMs = performance.now();
    if (this.#switchPressMs >= 0 && this.#switchDrawnMs < 0) this.#switchDrawnMs = nowMs;
    if (this.#reportStartMs < 0) {
      this.#reportFirstFrame(nowMs);
      this.#reportStartStall(nowMs);
      this.#reportStartMs = nowMs;
      this.#scheduleSwitch(quality);
      return;
    }
    this.#framesSinceReport += 1;
    const elapsedMs = nowMs - this.#reportStartMs;
    if (elapsedMs < REPORT_INTERVAL_MS) return;
    const frames = this.#framesSinceReport;
    console.info(
      meterLine.fps({
        fps: (frames * 1000) / elapsedMs,
        level: this.#storedLevel(),
        frames,
        ms: elapsedMs,
        pixelRatio: quality.pixelRatio,
      }),
    );
    this.#reportStartMs = nowMs;
    this.#framesSinceReport = 0;
  }

  #beat = () => {
    const nowMs = performance.now();
    this.#longestStallMs = Math.max(this.#longestStallMs, nowMs - this.#lastBeatMs);
    this.#lastBeatMs = nowMs;
    this.#heartbeatTimer = setTimeout(this.#beat, HEARTBEAT_MS);
  };

  #reportStartStall(nowMs) {
    if (this.#heartbeatTimer === null) return;
    clearTimeout(this.#heartbeatTimer);
    this.#heartbeatTimer = null;
    // the time since the last beat is a stall too: the frame that drew took it
    const stallMs = Math.max(this.#longestStallMs, nowMs - this.#lastBeatMs);
    console.info(meterLine.startStall({ stallMs }));
  }

  #reportFirstFrame(nowMs) {
    const { innerWidth: width, innerHeight: height } = this.#window;
    const epochMs = performance.timeOrigin + nowMs;
    console.info(meterLine.firstFrame({ sinceNavMs: nowMs, epochMs, width, height }));
  }

  #storage() {
    try {
      return this.#window.localStorage;
    } catch {
      return null;
    }
  }

  #storedLevel() {
    return readStoredLevel(this.#storage());
  }

  #storedSwitch() {
    let stored = '';
    try {
      stored = this.#storage()?.getItem(SWITCH_KEY) ?? '';
    } catch {
      stored = '';
    }
    const match = /^(\w+)@(\d+(?:\.\d+)?)$/.exec(stored);
    return match ? { level: match[1], afterMs: Number(match[2]) * 1000 } : null;
  }

  /** Makes the quality change the bench asked for, if any, and watches the frames around it. */
  #scheduleSwitch(quality) {
    const wanted = this.#storedSwitch();
    if (!wanted) return;
    setTimeout(() => {
      this.#switchLevel = wanted.level;
      this.#switchPressMs = performance.now();
      quality.onSetQuality(wanted.level);
      this.#watchFrames(this.#switchPressMs);
    }, wanted.afterMs);
  }

  /** Display frames after the change, timed by a loop of its own beside the page's. */
  #watchFrames(lastMs) {
    this.#window.requestAnimationFrame((nowMs) => {
      this.#longestFrameMs = Math.max(this.#longestFrameMs, nowMs - lastMs);
      if (nowMs - this.#switchPressMs < SWITCH_WATCH_MS) {
        this.#watchFrames(nowMs);
        return;
      }
      const heldMs = this.#switchDrawnMs < 0 ? NaN : this.#switchDrawnMs - this.#switchPressMs;
      console.info(
        meterLine.switch({
          level: this.#switchLevel,
          longestFrameMs: this.#longestFrameMs,
          heldMs,
        }),
      );
    });
  }
}
