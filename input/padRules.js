// How a gamepad (standard mapping) steers the tub: stick deflection to a rate of change,
// and which buttons do what. No DOM, no three.js.

/** Deflection inside which a stick counts as centred. */
export const DEAD_ZONE = 0.15;
/** Value change per second of frame time at full deflection. */
export const STICK_RATE = 0.6;

/** Standard-mapping indices. */
export const PAD = Object.freeze({
  LEFT_STICK_Y: 1,
  RIGHT_STICK_Y: 3,
  A: 0,
  LEFT_SHOULDER: 4,
  RIGHT_SHOULDER: 5,
  START: 9,
  DPAD_UP: 12,
  DPAD_DOWN: 13,
  DPAD_LEFT: 14,
  DPAD_RIGHT: 15,
});

/** Which control each stick's vertical axis steers. */
export const STICK_AXES = Object.freeze([
  Object.freeze({ axis: PAD.LEFT_STICK_Y, key: 'jets' }),
  Object.freeze({ axis: PAD.RIGHT_STICK_Y, key: 'drain' }),
]);

/** The knobs the D-pad chooses among, left to right. */
export const PAD_KNOBS = Object.freeze(['bubbles', 'heat', 'lights']);

/**
 * How far a stick pushes, -1 (down) to 1 (up): 0 inside the dead zone, then rising
 * proportionally to the deflection beyond it. The axis reads negative when pushed up.
 */
export function stickPush(axis) {
  if (!Number.isFinite(axis)) return 0;
  const deflection = Math.min(1, Math.abs(axis));
  if (deflection <= DEAD_ZONE) return 0;
  return (-Math.sign(axis) * (deflection - DEAD_ZONE)) / (1 - DEAD_ZONE);
}

/** Change of a stick-steered value over `dt` seconds of frame time at `push`. */
export function stickChange(push, dt) {
  return push * STICK_RATE * Math.max(0, dt);
}

/** The next knob along the D-pad, kept within the three. */
export function nextKnob(index, direction) {
  return Math.min(PAD_KNOBS.length - 1, Math.max(0, index + direction));
}
