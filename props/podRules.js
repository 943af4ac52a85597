// The rules of the pod controls, free of three.js so that they are easy to reason
// about: how far a drag or a wheel step moves a value, and how the sticks lean.
import { clamp01 } from '../state/controls.js';

/** Turns of a knob over the full range 0 to 1 (900 degrees). */
export const KNOB_TURNS = 2.5;
/** Largest joystick tilt, radians. */
export const STICK_MAX_TILT = 0.55;

// Where the pods stand, per layout: [position, rotation (XYZ)] for the left and right pod.
export const POD_PLACEMENTS = Object.freeze({
  landscape: [
    [
      [-3.4, 0, 0.59],
      [0.012, 0.45, 0.016],
    ],
    [
      [3.46, 0, 1.1],
      [-0.01, -0.5, -0.012],
    ],
  ],
  portrait: [
    [
      [-1.95, 0, -2.5],
      [0.02, 0.9, 0.02],
    ],
    [
      [1.95, 0, -2.45],
      [-0.014, -0.9, -0.014],
    ],
  ],
});

/** A joystick's pivot in its pod's own frame, and its ball's height above the pivot. */
export const STICK_PIVOT = Object.freeze([0.2, 1.2, 0.02]);
export const STICK_BALL_HEIGHT = 0.44;

/** Pixels of vertical drag that sweep a joystick over its whole range. */
export const STICK_SWEEP_PX = 200;
/** Pixels of vertical drag after which a stick leans fully. */
export const STICK_FULL_TILT_PX = 130;
/** Value change of one wheel notch over a knob. */
export const WHEEL_STEP = 0.045;
/** Rate of change (per second) at which a stick steered from elsewhere leans fully. */
export const STICK_FULL_LEAN_RATE = 0.6;

const TWO_PI = Math.PI * 2;
const RADIANS_PER_UNIT = TWO_PI * KNOB_TURNS;

/**
 * Brings an angle difference into [−π, π], so that a pointer crossing the line where
 * atan2 jumps from π to −π moves a knob a little, not a whole turn.
 */
export function unwrapAngle(delta) {
  if (!Number.isFinite(delta)) return 0;
  while (delta > Math.PI) delta -= TWO_PI;
  while (delta < -Math.PI) delta += TWO_PI;
  return delta;
}

/** Stick value for a drag of `dy` pixels upwards from a press at value `v0`. */
export function joystickValue(v0, dy) {
  return clamp01(v0 + dy / STICK_SWEEP_PX);
}

/**
 * A stick's lean (−1 to 1, as a held key or a pad push gives it) for a drag of `dy` pixels
 * upwards: up leans it up, fully from STICK_FULL_TILT_PX on.
 */
export function joystickLean(dy) {
  if (dy === 0 || !Number.isFinite(dy)) return 0;
  return clamp01(Math.abs(dy) / STICK_FULL_TILT_PX) * Math.sign(dy);
}

/** Knob value after turning `accumulated` radians (clockwise on screen positive) from `v0`. */
export function knobValue(v0, accumulated) {
  return clamp01(v0 + accumulated / RADIANS_PER_UNIT);
}

/** The knob's rotation about its axis for a value: higher values turn it clockwise. */
export function knobRotation(value) {
  return -value * RADIANS_PER_UNIT;
}

/** Knob value after one wheel notch; scrolling down lowers it, a zero delta raises it. */
export function wheelStep(current, deltaY) {
  const direction = deltaY > 0 ? -1 : 1;
  return clamp01(current + direction * WHEEL_STEP);
}

/**
 * Share of the remaining lean a stick makes up this frame: faster for both sticks while
 * either is held (a drag or a pad push), so one springing back keeps pace with the other.
 */
export function tiltEaseRate(dt, anyStickHeld) {
  return Math.min(1, Math.max(0, dt) * (anyStickHeld ? 20 : 9));
}

/**
 * The tilt a stick eases towards: as far as its lean says; upright when it has no lean but
 * is held, or was at the last frame (the change it shows then is its own drag's, not
 * another writer's); otherwise towards the change another writer made, `change` over a
 * frame of `dt` seconds.
 */
export function stickTargetTilt(lean, held, change, dt) {
  if (lean !== 0) return -lean * STICK_MAX_TILT;
  if (held) return 0;
  return stickLeanFromChange(change, dt);
}

/**
 * Lean of a stick whose value another writer changed by `change` over a frame of `dt`
 * seconds: towards the change, fully at STICK_FULL_LEAN_RATE per second or faster.
 */
export function stickLeanFromChange(change, dt) {
  if (!(dt > 0) || !Number.isFinite(change) || change === 0) return 0;
  const share = Math.min(1, Math.abs(change) / dt / STICK_FULL_LEAN_RATE);
  return -Math.sign(change) * share * STICK_MAX_TILT;
}
