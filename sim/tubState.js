/** Keeps a control value inside [0, 1]; every writer of a control goes through it. */
export function clamp01(x) {
  return Math.min(1, Math.max(0, x));
}

/**
 * The one mutable record of the simulation, shared by reference: five controls in
 * [0, 1], two counters that only grow, and the end of the VICTORY burst window
 * (seconds of frame-clock time).
 */
export function createTubState() {
  return {
    bubbles: 0.6,
    heat: 0.55,
    lights: 0.12,
    jets: 0.4,
    drain: 1,
    knobsTurned: 0,
    bubblesPopped: 0,
    burstUntil: 0,
  };
}
