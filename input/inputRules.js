// Pure rules of pointer routing: press arbitration, taps, wheel and pinch zoom, orbit
// motion and release inertia. No DOM, no three.js.
import { clamp } from '../state/controls.js';
import { HEIGHT_MAX, HEIGHT_MIN } from './cameraRig.js';

export const ZOOM_MIN = 0.75;
export const ZOOM_MAX = 1.5;
export const DOUBLE_TAP_MS = 320;
export const DOUBLE_TAP_PX = 30;
export const QUICK_RELEASE_MS = 90;
export const MAX_INERTIA_SPEED = 7;
export const TOWEL_ALLOWANCE = 0.05;
export const DBLCLICK_AFTER_TOUCH_MS = 1200;

function isDistance(d) {
  return typeof d === 'number' && !Number.isNaN(d);
}

/**
 * The kinds of target that may take a press, in the order they are tried.
 * `hits` holds a distance (or null) for decor, control, pod, mirror and towel.
 * Equal distances go by this order; a towel stack wins against anything up to
 * TOWEL_ALLOWANCE nearer, except a mirror that is itself the nearest hit.
 */
export function pressCandidates({ decor, control, pod, mirror, towel }) {
  let nearest = Infinity;
  for (const d of [decor, control, pod, mirror, towel]) {
    if (isDistance(d) && d < nearest) nearest = d;
  }
  const kinds = [];
  if (nearest === Infinity) return kinds;
  if (mirror === nearest) kinds.push('mirror');
  if (isDistance(towel) && towel <= nearest + TOWEL_ALLOWANCE) kinds.push('towel');
  if (control === nearest) kinds.push('control');
  if (decor === nearest) kinds.push('decor');
  if (pod === nearest) kinds.push('pod');
  return kinds;
}

/** A second touch press close in time and place to the last one; time 0 means no last tap. */
export function isDoubleTap(lastTapTime, lastTapX, lastTapY, time, x, y) {
  if (lastTapTime <= 0) return false;
  return (
    time - lastTapTime < DOUBLE_TAP_MS && Math.hypot(x - lastTapX, y - lastTapY) < DOUBLE_TAP_PX
  );
}

/** Double-clicks synthesised from touch taps are ignored for a while after a touch press. */
export function isDblclickSuppressed(now, lastTouchTime) {
  return lastTouchTime > 0 && now - lastTouchTime < DBLCLICK_AFTER_TOUCH_MS;
}

export function clampZoom(z) {
  return clamp(z, ZOOM_MIN, ZOOM_MAX);
}

/** Factor applied to the zoom target by one wheel event; positive deltaY moves away. */
export function wheelZoomFactor(deltaY, deltaMode, ctrlKey) {
  const unit = deltaMode === 1 ? 16 : deltaMode === 2 ? 400 : 1;
  const d = clamp((Number(deltaY) || 0) * unit, -160, 160);
  return Math.exp(d * 0.0018 * (ctrlKey ? 4 : 1));
}

/** Zoom target while pinching: spreading the fingers brings the camera closer. */
export function pinchZoomTarget(startZoom, startDistance, distance) {
  if (!(startDistance > 0) || !(distance > 0)) return startZoom;
  return (startZoom * startDistance) / distance;
}

/** One orbit move of dx, dy client pixels, elapsedMs after the previous one. */
export function applyOrbitMove(rig, dx, dy, elapsedMs) {
  const g = clamp(rig.zoom, 0.35, 1);
  const step = Math.max(elapsedMs / 1000, 1 / 240);
  const dYaw = -dx * 0.006 * g;
  const dHeight = dy * 0.012 * g;
  rig.yawTarget += dYaw;
  rig.heightTarget = clamp(rig.heightTarget + dHeight, HEIGHT_MIN, HEIGHT_MAX);
  rig.yawVelocity += (dYaw / step - rig.yawVelocity) * 0.4;
  rig.heightVelocity += (dHeight / step - rig.heightVelocity) * 0.4;
}

/**
 * Inertia kept when an orbit ends: none after a tap-short press or while pinching,
 * otherwise the last velocities with their combined speed capped.
 */
export function applyReleaseInertia(rig, heldMs, pinching) {
  if (heldMs < QUICK_RELEASE_MS || pinching) {
    rig.yawVelocity = 0;
    rig.heightVelocity = 0;
  }
  const s = Math.hypot(rig.yawVelocity, rig.heightVelocity);
  if (s > MAX_INERTIA_SPEED) {
    rig.yawVelocity *= MAX_INERTIA_SPEED / s;
    rig.heightVelocity *= MAX_INERTIA_SPEED / s;
  }
}

/** Double-tap reset of the view; the zoom light keeps its intensity until the next zoom. */
export function resetView(rig) {
  rig.yawTarget = 0;
  rig.heightTarget = 0;
  rig.yawVelocity = 0;
  rig.heightVelocity = 0;
  rig.zoomTarget = 1;
}

/** Client pixels to normalised device coordinates (y up), written into `out`. */
export function toNdc(out, clientX, clientY, innerWidth, innerHeight) {
  out.x = (clientX / innerWidth) * 2 - 1;
  out.y = -(clientY / innerHeight) * 2 + 1;
  return out;
}
