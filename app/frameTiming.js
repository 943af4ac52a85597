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
 * adds them, unclamped, to `elapsedSeconds`. `nowMs` reads the time in milliseconds.
 */
export class FrameClock {
  #running = false;
  #lastMs = 0;

  constructor(nowMs = performanceNow) {
    this.nowMs = nowMs;
    this.elapsedSeconds = 0;
  }

  /** Stops the watch; the next `getDelta` starts it again, so a pause adds no time. */
  stop() {
    this.#running = false;
  }

  getDelta() {
    const nowMs = this.nowMs();
    if (!this.#running) {
      this.#running = true;
      this.#lastMs = nowMs;
      return 0;
    }
    const delta = (nowMs - this.#lastMs) / 1000;
    this.#lastMs = nowMs;
    this.elapsedSeconds += delta;
    return delta;
  }
}

/**
 * How early a display frame may arrive and still count as due at a capped tier, and how
 * much of the throttle's credit or debt carries over to the next frame. Frame timestamps
 * wobble by a millisecond or two around the display's beat; the slack absorbs that, and
 * the small bound keeps a stall or a display slower than the cap from being caught up
 * with a burst of frames.
 */
export const PACING_SLACK = 0.003;

/**
 * Throttle state: the pacing credit gathered towards the next processed frame, the real
 * seconds since the last processed frame, and the least interval between processed frames
 * (0 processes every display frame; set by the quality tier).
 */
export function createFrameTiming() {
  return { accumulator: 0, sinceProcessed: 0, minFrameInterval: 0 };
}

/**
 * Adds one display frame's delta. Answers the step for a processed frame (the seconds
 * since the previous one, at most MAX_STEP), or -1 when this display frame must be
 * skipped. A processed frame keeps what its credit overshot the interval by (or owes,
 * when it came a little early), so the timing noise of one frame does not shift the
 * cadence of the next.
 */
export function takeFrame(timing, rawDelta) {
  const delta = Math.min(rawDelta, MAX_RAW_DELTA);
  const interval = timing.minFrameInterval;
  timing.accumulator += delta;
  timing.sinceProcessed += delta;
  if (interval > 0 && timing.accumulator < interval - PACING_SLACK) return -1;
  const dt = Math.min(timing.sinceProcessed, MAX_STEP);
  timing.sinceProcessed = 0;
  const carry = interval > 0 ? timing.accumulator - interval : 0;
  timing.accumulator = Math.min(PACING_SLACK, Math.max(-PACING_SLACK, carry));
  return dt;
}
