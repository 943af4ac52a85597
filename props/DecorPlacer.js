import { Box3, Raycaster, Vector3 } from 'three';
import { clampToRoom, floatStep, resolveCollisions, settleStep } from './decorRules.js';
import { accelerateRaycasts } from './fastRaycast.js';
import { SupportCache } from './SupportCache.js';

const DOWN = new Vector3(0, -1, 0);
/** The surface search starts above anything in the room. */
const SEARCH_HEIGHT = 30;
/** A floating item looks for its support from above the tub's rim. */
const FLOAT_RAY_HEIGHT = 2.5;
const SETTLE_RAY_LIFT = 0.02;
const SETTLE_RAY_REACH = 4;

const _box = new Box3();
const _solidBox = new Box3();
const _partBox = new Box3();
const _origin = new Vector3();

/** Whether `object` is `root` or lies anywhere below it. */
function isInSubtree(object, root) {
  for (let o = object; o; o = o.parent) if (o === root) return true;
  return false;
}

/**
 * The world box of the item's solid parts: a grab proxy is left out, as it is bigger than
 * the item it stands in for and may reach into a wall without hiding anything.
 */
function solidBox(obj, target) {
  target.makeEmpty();
  obj.traverse((part) => {
    if (part.userData.hitProxy === true || part.geometry === undefined) return;
    if (part.geometry.boundingBox === null) part.geometry.computeBoundingBox();
    target.union(_partBox.copy(part.geometry.boundingBox).applyMatrix4(part.matrixWorld));
  });
  return target;
}

function makeItem(entry, index) {
  const obj = entry && entry.obj;
  if (!obj || !obj.isObject3D) throw new TypeError(`decor entry ${index} has no Object3D in obj`);
  obj.updateWorldMatrix(true, true);
  // Box3 counts every geometry of the subtree (hidden parts and sprites too), using the
  // boxes of the parts rather than their vertices.
  _box.setFromObject(obj);
  obj.getWorldPosition(_origin);
  const { userData } = obj;
  const offMaxY = _box.max.y - _origin.y;
  const solid = solidBox(obj, _solidBox).isEmpty() ? _box : _solidBox;
  return {
    obj,
    floorOnly: entry.floorOnly === true,
    lying: false,
    baseOffset:
      typeof userData.baseOffset === 'number' ? userData.baseOffset : _box.min.y - _origin.y,
    offMinX: _box.min.x - _origin.x,
    offMaxX: _box.max.x - _origin.x,
    offMinZ: _box.min.z - _origin.z,
    offMaxZ: _box.max.z - _origin.z,
    offMinY: _box.min.y - _origin.y,
    offMaxY,
    topY: typeof userData.candleTop === 'number' ? userData.candleTop : offMaxY,
    footprint: {
      minX: solid.min.x - _origin.x,
      maxX: solid.max.x - _origin.x,
      minZ: solid.min.z - _origin.z,
      maxZ: solid.max.z - _origin.z,
    },
    support: SupportCache.entry(),
  };
}

/**
 * Places the room's loose decor: sets an item onto the surface below where it is put, keeps
 * items apart and inside the room, lays candles down, and settles every item onto its
 * support each frame (remembering supports that cannot have changed). The pointer's drag
 * lives with the input; it holds an item here and moves it through `moveHeld`.
 */
export class DecorPlacer {
  /** The item a drag holds, left out of the settling; null when none. */
  #held = null;
  #camera;
  /** The pointer's ray against the items. */
  #raycaster = new Raycaster();
  /** The surface search's ray, straight down from above the room. */
  #downRay = new Raycaster();
  /** The settling ray, from just above an item's base down to SETTLE_RAY_REACH below. */
  #settleRay = new Raycaster(undefined, undefined, 0, SETTLE_RAY_REACH);
  #itemObjects;
  #itemByObject;

  constructor(entries, camera) {
    this.items = Array.from(entries, makeItem);
    this.#camera = camera;
    // sprites among the targets need the camera to be hit
    this.#raycaster.camera = camera;
    this.#downRay.camera = camera;
    this.#settleRay.camera = camera;
    this.surfaces = [];
    this.shadowDirty = false;
    this.#itemObjects = this.items.map((item) => item.obj);
    this.#itemByObject = new Map(this.items.map((item) => [item.obj, item]));
    this.hits = [];
    this.supportCache = new SupportCache(SETTLE_RAY_REACH, camera);
  }

  /** What decor can stand on (floor, tub, water, pods, shelves and the decor itself). */
  setSurfaces(surfaces) {
    this.surfaces = Array.from(surfaces);
    // every settling and surface ray is cast against these
    accelerateRaycasts(this.surfaces);
  }

  consumeShadowDirty() {
    const dirty = this.shadowDirty;
    this.shadowDirty = false;
    return dirty;
  }

  rootOf(object) {
    for (let o = object; o; o = o.parent) {
      const item = this.#itemByObject.get(o);
      if (item) return item;
    }
    return null;
  }

  /** Casts the pointer ray against every item; the hit list is left in `this.hits`. */
  castPointer(ndc) {
    this.#raycaster.setFromCamera(ndc, this.#camera);
    this.hits.length = 0;
    return this.#raycaster.intersectObjects(this.#itemObjects, true, this.hits);
  }

  nearestHitDistance(ndc) {
    const hits = this.castPointer(ndc);
    const distance = hits.length > 0 ? hits[0].distance : null;
    hits.length = 0;
    return distance;
  }

  /** The item whose parts the pointer's ray meets first, or null. */
  itemAt(ndc) {
    const hits = this.castPointer(ndc);
    const item = hits.length > 0 ? this.rootOf(hits[0].object) : null;
    hits.length = 0;
    return item;
  }

  /** A drag takes `item`: it stays where the drag puts it until `letGo`. */
  hold(item) {
    this.#held = item;
  }

  get held() {
    return this.#held;
  }

  /**
   * Moves the held item to (x, z), kept inside the room: onto the highest surface there
   * (a floor-only item keeps its height) and clear of the other items.
   */
  moveHeld(x, z) {
    const item = this.#held;
    if (item === null) return;
    _origin.set(x, 0, z);
    clampToRoom(_origin, item.footprint);
    const position = item.obj.position;
    position.x = _origin.x;
    position.z = _origin.z;
    this.shadowDirty = true;
    if (!item.floorOnly) this.searchSurface(item, position.x, position.z);
    this.resolveCollisions(item);
    // later rays (the next frame's settling) must see the item where it now is
    item.obj.updateMatrixWorld();
  }

  /** The drag lets its item go; from the next frame it settles like any other. */
  letGo() {
    if (this.#held === null) return;
    this.#held = null;
    this.shadowDirty = true;
  }

  toggleLyingAt(ndc) {
    const hits = this.castPointer(ndc);
    let toggled = false;
    for (let i = 0; i < hits.length; i++) {
      if (hits[i].object.isSprite) continue;
      const item = this.rootOf(hits[i].object);
      if (!item || typeof item.obj.userData.candleTop !== 'number') continue;
      item.lying = !item.lying;
      item.obj.rotation.z = item.lying ? Math.PI / 2 : 0;
      toggled = true;
      break;
    }
    hits.length = 0;
    return toggled;
  }

  /** The hit's point when it may carry `obj`, else null. */
  surfaceFromHit(hit, obj) {
    const object = hit.object;
    if (object.isSprite) return null;
    if (object.userData.noPlace === true || object.userData.isWaterSurface === true) return null;
    if (isInSubtree(object, obj)) return null;
    return hit.point;
  }

  /** Sets the item's height onto the highest surface below (x, z) that can carry it. */
  searchSurface(item, x, z) {
    _origin.set(x, SEARCH_HEIGHT, z);
    this.#downRay.set(_origin, DOWN);
    const hits = this.hits;
    hits.length = 0;
    this.castPast(this.#downRay, item.obj, hits);
    for (let i = 0; i < hits.length; i++) {
      const point = this.surfaceFromHit(hits[i], item.obj);
      if (point) {
        item.obj.position.y = Math.max(point.y - item.baseOffset, 0);
        break;
      }
    }
    hits.length = 0;
  }

  resolveCollisions(item) {
    return resolveCollisions(this.items, item);
  }

  placeItemAt(index, x, z) {
    const item = Number.isInteger(index) ? this.items[index] : undefined;
    if (!item || !Number.isFinite(x) || !Number.isFinite(z)) return { x: 0, y: 0, z: 0 };
    const position = item.obj.position;
    position.x = x;
    position.z = z;
    if (!item.floorOnly) {
      this.searchSurface(item, x, z);
      this.resolveCollisions(item);
    }
    item.obj.updateMatrixWorld();
    return { x: position.x, y: position.y, z: position.z };
  }

  updateSupport(dt, time) {
    this.supportCache.refresh(this.surfaces);
    const items = this.items;
    for (let i = 0; i < items.length; i++) {
      const item = items[i];
      if (item.floorOnly || item === this.#held) continue;
      this.settle(item, dt, time);
    }
  }

  /**
   * Casts `ray` against the placement targets except the item `root` itself, whose own
   * parts never carry it: a ray down a candle's axis would otherwise meet every triangle
   * of its caps' fans, only to throw them all away.
   */
  castPast(ray, root, hits) {
    const surfaces = this.surfaces;
    for (let i = 0; i < surfaces.length; i++) {
      if (surfaces[i] !== root) ray.intersectObject(surfaces[i], true, hits);
    }
    return hits;
  }

  /** The highest hit below the item that may carry it, or null. */
  findSupport(item, floats) {
    const obj = item.obj;
    const position = obj.position;
    _origin.set(position.x, floats ? FLOAT_RAY_HEIGHT : position.y + SETTLE_RAY_LIFT, position.z);
    this.#settleRay.set(_origin, DOWN);
    const hits = this.hits;
    hits.length = 0;
    this.castPast(this.#settleRay, obj, hits);
    for (let i = 0; i < hits.length; i++) {
      const object = hits[i].object;
      if (isInSubtree(object, obj)) continue;
      const flags = object.userData;
      if (flags.hitProxy === true) continue;
      if (!floats && (object.isSprite || object.isPoints || flags.isWaterSurface === true))
        continue;
      return hits[i];
    }
    return null;
  }

  settle(item, dt, time) {
    const obj = item.obj;
    const floats = obj.userData.floats === true;
    const { x, z } = obj.position;
    const rayY = floats ? FLOAT_RAY_HEIGHT : obj.position.y + SETTLE_RAY_LIFT;
    // an item over an unchanged neighbourhood keeps the support it found before
    const cache = this.supportCache;
    const support = item.support;
    if (!cache.isValid(support, x, rayY, z, obj, floats)) {
      cache.store(support, x, rayY, z, this.findSupport(item, floats));
      this.hits.length = 0;
    }
    if (!support.object) return;
    const rest = support.pointY - item.baseOffset;
    if (floats) floatStep(obj, rest, support.object.userData.isWaterSurface === true, dt, time);
    else settleStep(obj.position, obj.userData, rest, dt);
  }
}
