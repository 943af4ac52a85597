// Frame pacing: the frame clock and the throttle that decides whether a display
// frame is processed. Pure, so Node tests can drive them with fake clocks.

/** Largest step a processed frame may take, however long the gap before it. */
export const MAX_STEP = 0.05;
/** Largest raw delta one display frame may contribute. */
export const MAX_RAW_DELTA = 1;

function performanceNow() {
  return performance.now();
}

/**
 * A stopwatch with the frame loop's semantics: it starts on its first `getDelta`,
 * which answers 0; each later call answers the seconds since the previous one and
 * adds them, unclamped, to `elapsedTime`. `now` returns milliseconds.
 */
export class FrameClock {
  constructor(now = performanceNow) {
    this.now = now;
    this.running = false;
    this.lastMs = 0;
    this.elapsedTime = 0;
  }

  getDelta() {
    const nowMs = this.now();
    if (!this.running) {
      this.running = true;
      this.lastMs = nowMs;
      return 0;
    }
    const delta = (nowMs - this.lastMs) / 1000;
    this.lastMs = nowMs;
    this.elapsedTime += delta;
    return delta;
  }
}

/**
 * Throttle state: seconds gathered since the last processed frame and the least
 * that must gather (0 processes every display frame; set by the quality tier).
 */
export function createFrameTiming() {
  return { accumulator: 0, minFrameInterval: 0 };
}

/**
 * Adds one display frame's delta. Answers the step for a processed frame (at most
 * MAX_STEP), or -1 when this display frame must be skipped.
 */
export function takeFrame(timing, rawDelta) {
  timing.accumulator += Math.min(rawDelta, MAX_RAW_DELTA);
  if (timing.minFrameInterval > 0 && timing.accumulator < timing.minFrameInterval) return -1;
  const dt = Math.min(timing.accumulator, MAX_STEP);
  timing.accumulator = 0;
  return dt;
}
