// The tub's state and its one writer. Pods, wheel, console, keyboard and gamepad all
// set controls through `set`, so clamping, counting steers and the knob click happen
// in one place; every view reads the values back from here. No three.js, no DOM.
// `drain` is the fill level, not the amount drained: 1 is a full tub, 0 an empty one.
import { CONTROL_KEYS, clamp01, isControlKey } from './controls.js';

/** Controls steered by a joystick on the pods; the rest are knobs. */
export const STICK_KEYS = Object.freeze(['jets', 'drain']);

export const INITIAL_CONTROLS = Object.freeze({
  bubbles: 0.6,
  heat: 0.55,
  lights: 0.12,
  jets: 0.4,
  drain: 1,
});

/** Smallest knob change that counts as a change (clicks, counting). */
export const KNOB_EPSILON = 0.0005;
/** Smallest joystick departure from the gesture's start that counts as a change. */
export const STICK_EPSILON = 0.001;
/** The console clicks each time a value crosses a multiple of 1/CONSOLE_STEPS. */
export const CONSOLE_STEPS = 20;

/**
 * How each kind of writer changes a control:
 *   wheel     a wheel notch over a knob: counts and clicks when it moved the value
 *   knobDrag  a move within a knob drag: clicks when it moved the value; the drag counts once
 *   stickDrag a move within a joystick drag or pad push: silent; the gesture counts once if
 *             it left its start
 *   console   a console dial or wheel: clicks on crossing a 1/20 step, never counts
 *   step      a key press or pad button: counts when it moved the value, knobs click
 */
export const WRITERS = Object.freeze(['wheel', 'knobDrag', 'stickDrag', 'console', 'step']);

export function isStickKey(key) {
  return STICK_KEYS.includes(key);
}

/** Whether a console change from `before` to `after` crosses a step and clicks. */
export function consoleStep(before, after) {
  return Math.floor(before * CONSOLE_STEPS) !== Math.floor(after * CONSOLE_STEPS);
}

export class Tub {
  /**
   * @param sound     anything with `click()`; knob changes click through it
   * @param soakStartSeconds when the soak began, in seconds of the performance clock; by
   *                         default it has not begun until `startSoak`
   */
  constructor(sound, soakStartSeconds = Number.NaN) {
    this.sound = sound;
    this.soakStartSeconds = soakStartSeconds;
    this.controls = { ...INITIAL_CONTROLS };
    this.knobsTurned = 0;
    this.bubblesPopped = 0;
    /** End of the VICTORY burst window, in seconds of frame-clock time. */
    this.burstUntilSeconds = 0;
    // Open gestures (a drag, a pad push) per control: the value at the start, and whether
    // the gesture has changed it enough to count.
    this.gestureStart = Object.fromEntries(CONTROL_KEYS.map((key) => [key, Number.NaN]));
    this.gestureChanged = Object.fromEntries(CONTROL_KEYS.map((key) => [key, false]));
    // How hard a writer other than a pod drag pushes each stick (-1 to 1, up is +): keys
    // held or a pad's deflection. The pods lean their sticks by it.
    this.leans = { jets: 0, drain: 0 };
  }

  get jets() {
    return this.controls.jets;
  }
  /** The fill level, not the amount drained: 1 is a full tub, 0 an empty one. */
  get drain() {
    return this.controls.drain;
  }
  get bubbles() {
    return this.controls.bubbles;
  }
  get heat() {
    return this.controls.heat;
  }
  get lights() {
    return this.controls.lights;
  }

  /** The value of one control; 0 for a name that is no control. */
  value(key) {
    return this.controls[key] ?? 0;
  }

  /**
   * Sets one control, clamped to [0, 1], as the writer kind does it; true when this
   * write counted as a steer. Unknown controls and writers change nothing.
   */
  set(key, value, writer) {
    if (!isControlKey(key)) return false;
    const current = this.controls[key];
    const next = clamp01(value, current);
    switch (writer) {
      case 'wheel':
      case 'step':
        if (Math.abs(next - current) <= KNOB_EPSILON) return false;
        this.controls[key] = next;
        if (!isStickKey(key)) this.sound.click();
        this.knobsTurned += 1;
        return true;
      case 'knobDrag':
        if (Math.abs(next - current) <= KNOB_EPSILON) return false;
        this.controls[key] = next;
        this.sound.click();
        if (this.isInGesture(key)) this.gestureChanged[key] = true;
        return false;
      case 'stickDrag':
        this.controls[key] = next;
        if (Math.abs(next - this.gestureStart[key]) > STICK_EPSILON) {
          this.gestureChanged[key] = true;
        }
        return false;
      case 'console':
        this.controls[key] = next;
        if (consoleStep(current, next)) this.sound.click();
        return false;
      default:
        return false;
    }
  }

  isInGesture(key) {
    return !Number.isNaN(this.gestureStart[key]);
  }

  /** Starts a gesture (a drag, a pad push) on one control; one left open there ends first. */
  beginGesture(key) {
    if (!isControlKey(key)) return;
    this.endGesture(key);
    this.gestureStart[key] = this.controls[key];
    this.gestureChanged[key] = false;
  }

  /** Ends the gesture on a control; true when it changed the value and so counted once. */
  endGesture(key) {
    if (!isControlKey(key) || !this.isInGesture(key)) return false;
    const counted = this.gestureChanged[key];
    if (counted) this.knobsTurned += 1;
    this.gestureStart[key] = Number.NaN;
    this.gestureChanged[key] = false;
    return counted;
  }

  /** How hard keys or a pad push a stick, -1 (down) to 1 (up); 0 lets it spring back. */
  setLean(key, amount) {
    if (isStickKey(key)) this.leans[key] = Math.max(-1, Math.min(1, amount || 0));
  }

  leanOf(key) {
    return this.leans[key] ?? 0;
  }

  /** A bubble popped at the surface. */
  countPopped() {
    this.bubblesPopped += 1;
  }

  /** VICTORY: bursts keep coming until `untilSeconds` (frame-clock seconds). */
  startBursts(untilSeconds) {
    this.burstUntilSeconds = untilSeconds;
  }

  /** Whether frame-clock time `timeSeconds` is still inside the burst window. */
  isBursting(timeSeconds) {
    return this.burstUntilSeconds > timeSeconds;
  }

  /**
   * The soak begins at `nowSeconds` (seconds of the performance clock): when the first
   * frame is drawn, so the time the tub took to load, however long, is not soaked.
   */
  startSoak(nowSeconds) {
    this.soakStartSeconds = nowSeconds;
  }

  /** Seconds soaked at performance-clock time `nowSeconds`; 0 before the soak begins. */
  soakSeconds(nowSeconds) {
    if (Number.isNaN(this.soakStartSeconds)) return 0;
    return Math.max(0, nowSeconds - this.soakStartSeconds);
  }
}
