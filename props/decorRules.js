// Pure rules of decor placement: room bounds, pushing items out of one another and the
// per-frame fall and float steps. Items are duck-typed: an `obj` with a `position`
// (x, y, z), `userData`, the construction-time offsets of its bounding box and its
// `footprint`, the x and z extent of its solid parts about its origin.
import { BACK_WALL_Z, SIDE_WALL_X } from '../scene/constants.js';
import { clamp } from '../state/controls.js';
import { MIRROR_FRONT_Z, MIRROR_HALF_SPAN } from './vanityLayout.js';

/** Where an item's origin may stand, whatever its size. */
export const ROOM_BOUNDS = Object.freeze({ minX: -6, maxX: 6, minZ: -6.7, maxZ: 6.7 });
/** How far an item's solid parts keep in front of a wall or the mirror. */
export const WALL_GAP = 0.01;
/** The footprint of a bare point. */
export const POINT_FOOTPRINT = Object.freeze({ minX: 0, maxX: 0, minZ: 0, maxZ: 0 });

export const GRAVITY = 26;
export const FLOAT_SINK = 0.035;
export const BOB_AMPLITUDE = 0.012;

/** Items lower than this are flat (puddles) and never collide. */
const FLAT_HEIGHT = 0.06;
/** Bases and tops closer than this count as standing on one another. */
const STACK_TOLERANCE = 0.04;
/** Bases closer than this count as one level. */
const LEVEL_TOLERANCE = 0.08;
/** Items of one level that are both lower than this may overlap freely. */
const LOW_HEIGHT = 0.6;
const PUSH_MARGIN = 0.01;
const MAX_PASSES = 3;

/**
 * Moves an origin whose item spans `footprint` about it into the room: within the room
 * bounds, with the whole footprint in front of both side walls and of the back wall, and,
 * where it reaches across the mirror, in front of the mirror, so that wherever an item
 * is pushed it stays in sight and a press can grab it again.
 */
export function clampToRoom(position, footprint = POINT_FOOTPRINT) {
  const minX = Math.max(ROOM_BOUNDS.minX, -SIDE_WALL_X + WALL_GAP - footprint.minX);
  const maxX = Math.min(ROOM_BOUNDS.maxX, SIDE_WALL_X - WALL_GAP - footprint.maxX);
  position.x = clamp(position.x, minX, maxX);
  const acrossMirror =
    position.x + footprint.minX < MIRROR_HALF_SPAN &&
    position.x + footprint.maxX > -MIRROR_HALF_SPAN;
  const back = acrossMirror ? MIRROR_FRONT_Z : BACK_WALL_Z;
  const minZ = Math.max(ROOM_BOUNDS.minZ, back + WALL_GAP - footprint.minZ);
  position.z = clamp(position.z, minZ, ROOM_BOUNDS.maxZ);
}

const heightOf = (item) => item.offMaxY - item.offMinY;

/**
 * Pushes `e` out of every item it wrongly overlaps; only `e` moves, and only in x and z.
 * Returns whether anything was pushed.
 */
export function resolveCollisions(items, e) {
  const ep = e.obj.position;
  const eHeight = heightOf(e);
  let pushedAny = false;
  for (let pass = 0; pass < MAX_PASSES; pass++) {
    let pushed = false;
    for (let i = 0; i < items.length; i++) {
      const s = items[i];
      if (s === e) continue;
      const sHeight = heightOf(s);
      if (eHeight < FLAT_HEIGHT || sHeight < FLAT_HEIGHT) continue;
      const sp = s.obj.position;
      const ox =
        Math.min(ep.x + e.offMaxX, sp.x + s.offMaxX) - Math.max(ep.x + e.offMinX, sp.x + s.offMinX);
      const oz =
        Math.min(ep.z + e.offMaxZ, sp.z + s.offMaxZ) - Math.max(ep.z + e.offMinZ, sp.z + s.offMinZ);
      const oy =
        Math.min(ep.y + e.offMaxY, sp.y + s.offMaxY) - Math.max(ep.y + e.offMinY, sp.y + s.offMinY);
      if (ox <= 0 || oz <= 0 || oy <= 0.01) continue;
      const eBase = ep.y + e.baseOffset;
      const sBase = sp.y + s.baseOffset;
      if (Math.abs(eBase - (sp.y + s.topY)) < STACK_TOLERANCE) continue;
      if (Math.abs(sBase - (ep.y + e.topY)) < STACK_TOLERANCE) continue;
      if (Math.abs(eBase - sBase) < LEVEL_TOLERANCE && eHeight < LOW_HEIGHT && sHeight < LOW_HEIGHT)
        continue;
      if (ox < oz) ep.x += ep.x >= sp.x ? ox + PUSH_MARGIN : -(ox + PUSH_MARGIN);
      else ep.z += ep.z >= sp.z ? oz + PUSH_MARGIN : -(oz + PUSH_MARGIN);
      pushed = true;
    }
    if (!pushed) break;
    pushedAny = true;
  }
  // the walls win even over a fresh overlap
  clampToRoom(ep, e.footprint);
  return pushedAny;
}

/**
 * One frame of an ordinary item's settling onto a support whose origin height is `rest`:
 * it falls under gravity when above, or is lifted at once when sunk below. Within 0.02
 * above its support a resting item stays put.
 */
export function settleStep(position, userData, rest, dt) {
  // a fall under way goes on to the surface, so it never stops short inside the 0.02 dead band
  const falling = (userData.fallVy || 0) > 0 && position.y > rest;
  if (falling || position.y > rest + 0.02) {
    const vy = (userData.fallVy || 0) + GRAVITY * dt;
    userData.fallVy = vy;
    position.y = Math.max(rest, position.y - vy * dt);
    if (position.y <= rest + 0.001) {
      position.y = rest;
      userData.fallVy = 0;
    }
    return;
  }
  userData.fallVy = 0;
  if (position.y < rest - 0.02) position.y = rest;
}

/**
 * One frame of a floating item: it eases towards its resting height (sunk a little on
 * water) plus a slow bob; on water it rocks, elsewhere the rocking dies away.
 */
export function floatStep(obj, rest, onWater, dt, time) {
  const k = Math.min(1, 5 * dt);
  const phase = obj.id;
  const target = rest - (onWater ? FLOAT_SINK : 0) + BOB_AMPLITUDE * Math.sin(2 * time + phase);
  obj.position.y += (target - obj.position.y) * k;
  if (onWater) {
    obj.rotation.z = 0.08 * Math.sin(1.3 * time + phase);
    obj.rotation.x = 0.06 * Math.cos(1.1 * time + phase);
  } else {
    obj.rotation.z *= 1 - k;
    obj.rotation.x *= 1 - k;
  }
}
