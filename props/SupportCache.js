import { Box3, Matrix4, Vector3 } from 'three';

function isInSubtree(object, root) {
  for (let o = object; o; o = o.parent) if (o === root) return true;
  return false;
}

/** Slack for rounding between a transformed box and the hit points inside it. */
const EDGE = 1e-5;

/**
 * Whether a hit on this object could ever be the support of an ordinary (non-floating)
 * item: sprites, points, hit proxies and the water surface never are.
 */
function carriesOrdinary(object) {
  return !object.isSprite && !object.isPoints && object.userData.isWaterSurface !== true;
}

/** Hit proxies never carry anything; everything else with a geometry may. */
function mayCarry(object) {
  return object.geometry !== undefined && object.userData.hitProxy !== true;
}

const _centre = new Vector3();

function worldBox(object, target) {
  if (object.isSprite) {
    // a sprite turns to the camera: bound it by a sphere around its centre
    const r = object.matrixWorld.getMaxScaleOnAxis() * Math.SQRT2;
    _centre.setFromMatrixPosition(object.matrixWorld);
    return target.set(_centre, _centre).expandByScalar(r);
  }
  const geometry = object.geometry;
  if (geometry.boundingBox === null) geometry.computeBoundingBox();
  return target.copy(geometry.boundingBox).applyMatrix4(object.matrixWorld);
}

/**
 * Remembers each resting item's support between frames. A settling ray only has to be cast
 * again when its origin moved or when something that could carry an item changed within
 * the ray's reach; resting decor over a still room then costs a few comparisons per frame.
 */
export class SupportCache {
  constructor(reach, camera) {
    this.reach = reach;
    this.camera = camera;
    this.cameraMatrix = new Matrix4();
    this.cameraMoved = false;
    this.ordinary = [];
    this.changedOwners = [];
    this.changedOrdinary = [];
    this.targets = null;
    this.visited = [];
    this.carriers = [];
    this.matrices = [];
    this.geometries = [];
    this.materials = [];
    this.sides = [];
    this.layers = [];
    this.boxes = [];
    this.changed = [];
    this.changedCount = 0;
    this.generation = 0;
    this.stack = [];
  }

  /** A fresh per-item record of the support last found. */
  static entry() {
    return { generation: -1, x: 0, y: 0, z: 0, object: null, pointY: 0 };
  }

  /** Compares the targets' current state with the last frame's and notes what changed. */
  refresh(targets) {
    this.changedCount = 0;
    const cameraMatrix = this.camera ? this.camera.matrixWorld : this.cameraMatrix;
    this.cameraMoved = !this.cameraMatrix.equals(cameraMatrix);
    this.cameraMatrix.copy(cameraMatrix);
    if (targets !== this.targets || !this.sameStructure(targets)) {
      this.rebuild(targets);
      return;
    }
    const { carriers } = this;
    for (let i = 0; i < carriers.length; i++) {
      const object = carriers[i];
      const material = object.material;
      if (
        !(this.cameraMoved && object.isSprite) &&
        this.matrices[i].equals(object.matrixWorld) &&
        this.geometries[i] === object.geometry &&
        this.materials[i] === material &&
        this.sides[i] === (material && material.side) &&
        this.layers[i] === object.layers.mask
      ) {
        continue;
      }
      this.noteChange(i);
      this.remember(i, object);
      this.noteChange(i);
    }
  }

  /** Walks the targets in the ray caster's order and checks every object is where it was. */
  sameStructure(targets) {
    const { stack, visited } = this;
    let count = 0;
    stack.length = 0;
    for (let t = targets.length - 1; t >= 0; t--) stack.push(targets[t]);
    while (stack.length > 0) {
      const object = stack.pop();
      if (visited[count] !== object) return false;
      count++;
      const children = object.children;
      for (let c = children.length - 1; c >= 0; c--) stack.push(children[c]);
    }
    return count === visited.length;
  }

  rebuild(targets) {
    this.targets = targets;
    this.generation++;
    this.visited.length = 0;
    this.carriers.length = 0;
    const walk = (object) => {
      this.visited.push(object);
      if (mayCarry(object)) this.carriers.push(object);
      for (const child of object.children) walk(child);
    };
    for (const target of targets) walk(target);
    const n = this.carriers.length;
    while (this.matrices.length < n) this.matrices.push(new Matrix4());
    while (this.boxes.length < n) this.boxes.push(new Box3());
    this.carriers.forEach((object, i) => this.remember(i, object));
  }

  remember(i, object) {
    this.ordinary[i] = carriesOrdinary(object);
    this.matrices[i].copy(object.matrixWorld);
    this.geometries[i] = object.geometry;
    this.materials[i] = object.material;
    this.sides[i] = object.material && object.material.side;
    this.layers[i] = object.layers.mask;
    worldBox(object, this.boxes[i]);
  }

  noteChange(i) {
    if (this.changedCount === this.changed.length) this.changed.push(new Box3());
    this.changedOwners[this.changedCount] = this.carriers[i];
    this.changedOrdinary[this.changedCount] = this.ordinary[i];
    this.changed[this.changedCount++].copy(this.boxes[i]);
  }

  /**
   * Whether the entry still answers for a ray from (x, y, z) straight down, cast for the
   * item `root` (whose own parts never count) that floats or not.
   */
  isValid(entry, x, y, z, root, floats) {
    if (entry.generation !== this.generation || entry.x !== x || entry.y !== y || entry.z !== z) {
      return false;
    }
    const low = y - this.reach;
    for (let i = 0; i < this.changedCount; i++) {
      if (!floats && !this.changedOrdinary[i]) continue;
      if (isInSubtree(this.changedOwners[i], root)) continue;
      const box = this.changed[i];
      if (
        x >= box.min.x - EDGE &&
        x <= box.max.x + EDGE &&
        z >= box.min.z - EDGE &&
        z <= box.max.z + EDGE &&
        box.max.y >= low - EDGE &&
        box.min.y <= y + EDGE
      ) {
        return false;
      }
    }
    return true;
  }

  store(entry, x, y, z, hit) {
    entry.generation = this.generation;
    entry.x = x;
    entry.y = y;
    entry.z = z;
    entry.object = hit ? hit.object : null;
    entry.pointY = hit ? hit.point.y : 0;
  }
}
