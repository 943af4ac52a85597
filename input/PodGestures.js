// The pointer's gestures on the pods: a press on a joystick or a knob starts a drag that
// writes its control through the tub's owner, and a wheel notch over a knob steps it. A
// dragged stick leans through the tub, as a held key or a pad push leans it; the pods only
// show what the tub holds.
import {
  joystickLean,
  joystickValue,
  knobValue,
  unwrapAngle,
  wheelStep,
} from '../props/podRules.js';

export class PodGestures {
  /**
   * @param pods the ControlPods: picking and the knobs' places on screen
   * @param tub  the tub's state owner, which every gesture writes
   */
  constructor(pods, tub) {
    this.pods = pods;
    this.tub = tub;
    this.drag = null;
    // A knob's centre on screen, reused by every move.
    this.centre = { x: 0, y: 0 };
  }

  get dragging() {
    return this.drag !== null;
  }

  /** A wheel notch over a knob; true when a knob took it (never during a drag). */
  handleWheel(raycaster, deltaY) {
    if (this.drag) return false;
    const knob = this.pods.knobAt(raycaster);
    if (!knob) return false;
    this.tub.set(knob.key, wheelStep(this.tub.value(knob.key), deltaY), 'wheel');
    return true;
  }

  /** A press: starts a drag on the control under the ray; false when there is none. */
  handleDown(camera, point, raycaster) {
    const hit = this.pods.pick(raycaster);
    if (!hit) return false;
    // Only one drag at a time: a press that finds one still open finishes it first.
    if (this.drag) this.handleUp();
    const key = hit.joy ? hit.joy.key : hit.knob.key;
    const drag = {
      key,
      stick: hit.joy !== null,
      knob: hit.knob,
      startX: point.x,
      startY: point.y,
      v0: this.tub.value(key),
      lastAngle: 0,
      accumulated: 0,
    };
    if (hit.knob) {
      const c = this.pods.knobCenterScreen(camera, hit.knob, this.centre);
      drag.lastAngle = Math.atan2(point.y - c.y, point.x - c.x);
    }
    this.tub.beginGesture(key);
    this.drag = drag;
    return true;
  }

  /** A move: 'dragging' within a drag, else 'hover' over a knob or 'idle'. */
  handleMove(camera, point, raycaster) {
    const drag = this.drag;
    if (!drag) return this.pods.knobAt(raycaster) ? 'hover' : 'idle';
    if (drag.stick) {
      const dy = drag.startY - point.y; // positive upwards on screen
      this.tub.set(drag.key, joystickValue(drag.v0, dy), 'stickDrag');
      this.tub.setLean(drag.key, joystickLean(dy));
      return 'dragging';
    }
    const c = this.pods.knobCenterScreen(camera, drag.knob, this.centre);
    const angle = Math.atan2(point.y - c.y, point.x - c.x);
    drag.accumulated += unwrapAngle(angle - drag.lastAngle);
    drag.lastAngle = angle;
    this.tub.set(drag.key, knobValue(drag.v0, drag.accumulated), 'knobDrag');
    return 'dragging';
  }

  /** The release: the gesture ends; a stick springs back upright, its value stays. */
  handleUp() {
    const drag = this.drag;
    if (!drag) return;
    this.tub.endGesture(drag.key);
    if (drag.stick) this.tub.setLean(drag.key, 0);
    this.drag = null;
  }
}
