import {
  DynamicDrawUsage,
  InstancedMesh,
  MeshPhysicalMaterial,
  Object3D,
  SphereGeometry,
  Vector3,
} from 'three';
import { SceneObject } from './SceneObject.js';

export const BUBBLE_POOL_SIZE = 460;
const BURST_SIZE = 90;
const HIDDEN_Y = -100;
const HIDDEN_SCALE = 0.001;

/** Live bubbles the pool tops up towards, from the BUBBLES and JETS controls and the tier. */
export function bubbleTargetCount(bubbles, jets, quality) {
  return Math.round((12 + 400 * bubbles) * (0.25 + 0.75 * jets) * quality);
}

/** How many bubbles one frame may emit, so the pool fills gradually. */
export function emissionLimit(dt) {
  return Math.ceil(60 * dt);
}

function unitSphere(low) {
  return low ? new SphereGeometry(1, 6, 4) : new SphereGeometry(1, 8, 6);
}

function makeBubble() {
  return {
    active: false,
    pos: new Vector3(),
    vel: new Vector3(),
    r: 0.02,
    phase: Math.random() * 2 * Math.PI,
    wobble: 0.5 + Math.random() * 1.2,
  };
}

/**
 * Every bubble in the tub, drawn by one instanced sphere: a fixed pool of slots that the
 * jets (and VICTORY bursts) fill and the water surface empties by popping.
 */
export class BubblePool extends SceneObject {
  constructor(floorY) {
    super();
    this.floorY = floorY;
    this.quality = 1;
    this.sizeScale = 1;
    this.sphereLod = false;
    this.poppedCallback = null;
    this.pool = [];
    for (let i = 0; i < BUBBLE_POOL_SIZE; i++) this.pool.push(makeBubble());
    this.dummy = new Object3D();

    const material = new MeshPhysicalMaterial({
      color: 0xffffff,
      transparent: true,
      opacity: 0.7,
      roughness: 0.05,
      metalness: 0,
      clearcoat: 0.8,
      envMapIntensity: 0.6,
      depthWrite: false,
    });
    this.mesh = new InstancedMesh(unitSphere(false), material, BUBBLE_POOL_SIZE);
    this.mesh.instanceMatrix.setUsage(DynamicDrawUsage);
    // Bubbles wander over the whole tub; the instances' bounds are never recomputed.
    this.mesh.frustumCulled = false;
    this.mesh.renderOrder = 2;
    this.mesh.castShadow = false;
    this.mesh.receiveShadow = false;
    for (let i = 0; i < BUBBLE_POOL_SIZE; i++) this.hideInstance(i);
    this.mesh.instanceMatrix.needsUpdate = true;
  }

  /** What the pool adds to the scene. */
  get group() {
    return this.mesh;
  }

  setQuality(quality, sizeScale = 1) {
    this.quality = quality;
    this.sizeScale = sizeScale;
  }

  setSphereLOD(low) {
    if (low === this.sphereLod) return;
    this.sphereLod = low;
    const previous = this.mesh.geometry;
    this.mesh.geometry = unitSphere(low);
    previous.dispose();
  }

  onPopped(callback) {
    this.poppedCallback = callback;
  }

  /** The first free slot in pool order, or null when every slot is live. */
  freeSlot() {
    for (let i = 0; i < BUBBLE_POOL_SIZE; i++) {
      if (!this.pool[i].active) return this.pool[i];
    }
    return null;
  }

  liveCount() {
    let n = 0;
    for (let i = 0; i < BUBBLE_POOL_SIZE; i++) if (this.pool[i].active) n++;
    return n;
  }

  /** Emits one bubble from a random jet, wholly under water. */
  spawn(surfaceY, state, jets) {
    const b = this.freeSlot();
    if (!b) return;
    b.active = true;
    b.r = (0.018 + Math.random() * 0.072) * this.sizeScale;
    b.phase = Math.random() * 2 * Math.PI;
    const jet = jets[Math.floor(Math.random() * jets.length)];
    const speed = 0.5 + 1.2 * state.jets;
    b.pos.copy(jet.pos).addScaledVector(jet.dir, 0.3);
    b.pos.x += (Math.random() - 0.5) * 0.3;
    b.pos.y += (Math.random() - 0.5) * 0.15;
    b.pos.z += (Math.random() - 0.5) * 0.3;
    // Horizontally along the jet; the rise ignores the jet's slope.
    b.vel.set(jet.dir.x * speed, 0.3 + Math.random() * 0.2, jet.dir.z * speed);
    keepUnderSurface(b, surfaceY);
  }

  /** Up to 90 large bubbles from the basin floor around `centre`; stops when the pool is full. */
  burst(surfaceY, centre) {
    for (let k = 0; k < BURST_SIZE; k++) {
      const b = this.freeSlot();
      if (!b) return;
      b.active = true;
      b.r = 0.035 + Math.random() * 0.055;
      b.phase = Math.random() * 2 * Math.PI;
      const theta = Math.random() * 2 * Math.PI;
      const rho = Math.sqrt(Math.random()) * 1.2;
      b.pos.set(
        centre.x + rho * Math.cos(theta),
        this.floorY + 0.05,
        centre.z + 0.9 * rho * Math.sin(theta),
      );
      b.vel.set(
        (Math.random() - 0.5) * 0.5,
        1.4 + Math.random() * 1.2,
        (Math.random() - 0.5) * 0.35,
      );
      keepUnderSurface(b, surfaceY);
    }
  }

  update(dt, time, state, surfaceY, jets) {
    const target = bubbleTargetCount(state.bubbles, state.jets, this.quality);
    let n = this.liveCount();
    const limit = emissionLimit(dt);
    for (let e = 0; e < limit && n < target; e++) {
      this.spawn(surfaceY, state, jets);
      n++;
    }

    const drag = Math.exp(-1.7 * dt);
    for (let i = 0; i < BUBBLE_POOL_SIZE; i++) {
      const b = this.pool[i];
      if (!b.active) continue;
      const { pos, vel, r } = b;
      vel.x *= drag;
      vel.z *= drag;
      vel.y += (0.55 + 4 * r) * dt;
      vel.y = Math.min(vel.y, 0.45 + 2.5 * r + 0.5 * state.jets);
      pos.addScaledVector(vel, dt);
      pos.x += Math.sin(time * b.wobble + b.phase) * 0.05 * dt;
      pos.z += Math.cos(time * b.wobble * 0.9 + b.phase) * 0.05 * dt;
      if (pos.y - 0.5 * r >= surfaceY) {
        b.active = false;
        if (this.poppedCallback) this.poppedCallback();
        this.hideInstance(i);
      } else {
        this.placeInstance(i, pos, r);
      }
    }
    this.mesh.instanceMatrix.needsUpdate = true;
  }

  placeInstance(i, pos, scale) {
    this.dummy.position.copy(pos);
    this.dummy.scale.setScalar(scale);
    this.dummy.updateMatrix();
    this.mesh.setMatrixAt(i, this.dummy.matrix);
  }

  hideInstance(i) {
    this.dummy.position.set(0, HIDDEN_Y, 0);
    this.dummy.scale.setScalar(HIDDEN_SCALE);
    this.dummy.updateMatrix();
    this.mesh.setMatrixAt(i, this.dummy.matrix);
  }
}

/** A bubble that would start above (or touching) the surface starts just below it instead. */
function keepUnderSurface(b, surfaceY) {
  if (b.pos.y > surfaceY - b.r) b.pos.y = surfaceY - b.r - 0.02;
}
