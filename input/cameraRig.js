// The orbit camera's state and its per-frame motion. Input writes the targets and
// velocities; the frame loop advances, smooths and applies them here.

export const HEIGHT_MIN = -2.5;
export const HEIGHT_MAX = 3;
const INERTIA_DECAY = 3.2;
const VELOCITY_REST = 0.02;
const SMOOTHING = 9;
const ZOOM_SMOOTHING = 10;
const YAW_OFFSET = 0.15;
const NIGHT_FADE_START = 1.15;
const NIGHT_FADE_END = 1.38;

/** The point the camera orbits and looks at. */
export const LOOK_TARGET = Object.freeze({ x: 0.2, y: 0.5, z: 0 });

/** Camera layouts: a wide window and a window taller than wide. */
export const LANDSCAPE = Object.freeze({
  portrait: false,
  fov: 42,
  baseDistance: 7.3,
  baseHeight: 5.7,
});
export const PORTRAIT = Object.freeze({
  portrait: true,
  fov: 52,
  baseDistance: 10.4,
  baseHeight: 7.4,
});

/** Whether a window of this size takes the portrait arrangement: taller than wide. */
export function isPortrait(innerWidth, innerHeight) {
  return innerHeight > innerWidth;
}

/** The camera layout for a window size. */
export function layoutFor(innerWidth, innerHeight) {
  return isPortrait(innerWidth, innerHeight) ? PORTRAIT : LANDSCAPE;
}

export function createCameraRig() {
  return {
    yawTarget: 0,
    yawVelocity: 0,
    yaw: 0,
    heightTarget: 0,
    heightVelocity: 0,
    height: 0,
    zoomTarget: 1,
    zoom: 1,
    baseDistance: LANDSCAPE.baseDistance,
    baseHeight: LANDSCAPE.baseHeight,
  };
}

/** Lets a released orbit coast: targets move with the velocities, which decay to rest. */
export function stepCameraInertia(rig, dt) {
  rig.yawTarget += rig.yawVelocity * dt;
  rig.heightTarget = Math.min(
    HEIGHT_MAX,
    Math.max(HEIGHT_MIN, rig.heightTarget + rig.heightVelocity * dt),
  );
  const k = Math.exp(-INERTIA_DECAY * dt);
  rig.yawVelocity *= k;
  rig.heightVelocity *= k;
  if (Math.abs(rig.yawVelocity) < VELOCITY_REST) rig.yawVelocity = 0;
  if (Math.abs(rig.heightVelocity) < VELOCITY_REST) rig.heightVelocity = 0;
}

/** Eases the smoothed values toward their targets, independent of the frame rate. */
export function smoothCamera(rig, dt) {
  const s = 1 - Math.exp(-SMOOTHING * dt);
  rig.yaw += (rig.yawTarget - rig.yaw) * s;
  rig.height += (rig.heightTarget - rig.height) * s;
  rig.zoom += (rig.zoomTarget - rig.zoom) * Math.min(1, ZOOM_SMOOTHING * dt);
}

/** Puts the camera on its orbit around `lookTarget`; the height ignores lookTarget.y. */
export function placeCamera(rig, camera, lookTarget) {
  const angle = YAW_OFFSET + rig.yaw;
  const distance = rig.baseDistance * rig.zoom;
  camera.position.set(
    lookTarget.x + Math.sin(angle) * distance,
    (rig.baseHeight + rig.height) * rig.zoom,
    lookTarget.z + Math.cos(angle) * distance,
  );
  camera.lookAt(lookTarget.x, lookTarget.y, lookTarget.z);
}

/** 0 at or below a, 1 at or above b, a smooth cubic between. */
export function smoothstep(x, a, b) {
  if (x <= a) return 0;
  if (x >= b) return 1;
  const u = (x - a) / (b - a);
  return u * u * (3 - 2 * u);
}

/** How far the night dome shows: only at the "uhigh" level, as the camera pulls back. */
export function nightFade(zoom, level) {
  return level === 'uhigh' ? smoothstep(zoom, NIGHT_FADE_START, NIGHT_FADE_END) : 0;
}

/**
 * The zoom light's intensity for the camera's zoom: a hemisphere light that darkens close
 * views (negative below 1) and lifts far ones.
 */
export function zoomLightIntensity(zoom) {
  return (zoom - 1) * 2.5;
}
