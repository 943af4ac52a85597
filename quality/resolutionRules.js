// Dynamic resolution at the software floor, as a plain rule: the pixel ratio climbs one
// step at a time while drawn frames take less than the target with room to spare, and
// falls back one step when they take longer. A step that once proved too slow is not tried again until the
// floor is applied anew, and between "fast" and "slow" lies a band that changes nothing,
// so the ratio settles instead of hunting.

/** The pixel ratios tried, cheapest first; each draws about a quarter more pixels than the last. */
export const RESOLUTION_STEPS = Object.freeze([0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.8, 0.9, 1]);
/** The frame rate the floor holds while its pixel ratio climbs. */
export const TARGET_FPS = 24;
/** Drawn frames judged together. */
export const WINDOW_FRAMES = 12;
/**
 * A window whose mean frame time is under this share of the target is fast. Between it and
 * the target lies the band that holds; a step up that overshoots the target shows in the
 * next window, falls back, and is not tried again.
 */
export const FAST_SHARE = 0.85;
/** A window whose mean frame time is over the target is slow. */
export const SLOW_SHARE = 1;
/** Fast windows in a row before the next step up is taken. */
export const FAST_WINDOWS_TO_RAISE = 2;
/** One frame counts at most this many targets: a pause or a hiccup does not pass for slowness. */
export const MAX_FRAME_SHARE = 2;
/**
 * Drawn frames left unjudged after a change of step (or a new start): the first frames at a
 * new size carry the resize, and the first at a new tier may still upload and compile.
 */
export const SETTLE_FRAMES = 3;

/** The controller's state, at the cheapest step. */
export function createResolution() {
  return {
    step: 0,
    ceiling: RESOLUTION_STEPS.length - 1,
    frames: 0,
    sumMs: 0,
    fastWindows: 0,
    settleFrames: SETTLE_FRAMES,
  };
}

export function resolutionPixelRatio(resolution) {
  return RESOLUTION_STEPS[resolution.step];
}

function changeStep(resolution, step) {
  resolution.step = step;
  resolution.fastWindows = 0;
  resolution.settleFrames = SETTLE_FRAMES;
}

/**
 * Forgets the windows judged so far and lets the next frames settle (a context restored, a
 * pause): only frames from here on may raise or lower the step.
 */
export function settleResolution(resolution) {
  resolution.frames = 0;
  resolution.sumMs = 0;
  resolution.fastWindows = 0;
  resolution.settleFrames = SETTLE_FRAMES;
}

/**
 * Counts one drawn frame's time (from its start to the next display frame) against
 * `targetMs`, the longest frame the target rate allows. Answers whether the step changed.
 */
export function judgeFrameTime(resolution, frameMs, targetMs = 1000 / TARGET_FPS) {
  if (resolution.settleFrames > 0) {
    resolution.settleFrames -= 1;
    return false;
  }
  resolution.frames += 1;
  resolution.sumMs += Math.min(frameMs, targetMs * MAX_FRAME_SHARE);
  if (resolution.frames < WINDOW_FRAMES) return false;
  const meanMs = resolution.sumMs / resolution.frames;
  resolution.frames = 0;
  resolution.sumMs = 0;
  if (meanMs > targetMs * SLOW_SHARE) {
    resolution.fastWindows = 0;
    if (resolution.step === 0) return false;
    // This step costs too much: never climb back to it.
    resolution.ceiling = resolution.step - 1;
    changeStep(resolution, resolution.step - 1);
    return true;
  }
  if (meanMs >= targetMs * FAST_SHARE) {
    resolution.fastWindows = 0;
    return false;
  }
  resolution.fastWindows += 1;
  if (resolution.fastWindows < FAST_WINDOWS_TO_RAISE || resolution.step >= resolution.ceiling) {
    return false;
  }
  changeStep(resolution, resolution.step + 1);
  return true;
}
