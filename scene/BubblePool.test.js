import { afterEach, describe, expect, it, vi } from 'vitest';
import { Matrix4, Quaternion, Vector3 } from 'three';
import { BUBBLE_POOL_SIZE, BubblePool, bubbleTargetCount, emissionLimit } from './BubblePool.js';
import { TubMesh } from './TubMesh.js';

const { jets, innerCenter } = new TubMesh();
const FULL = 0.96;

afterEach(() => vi.restoreAllMocks());

function liveCount(pool) {
  return pool.pool.filter((b) => b.active).length;
}

function instance(pool, i) {
  const m = new Matrix4();
  pool.mesh.getMatrixAt(i, m);
  const pos = new Vector3();
  const scale = new Vector3();
  m.decompose(pos, new Quaternion(), scale);
  return { pos, scale };
}

/** Every slot live, well under the surface and at rest. */
function fillPool(pool) {
  for (const b of pool.pool) {
    b.active = true;
    b.r = 0.02;
    b.pos.set(0, 0.2, 0);
    b.vel.set(0, 0, 0);
  }
}

describe('bubbleTargetCount', () => {
  it.each([
    [0, 0, 1, 3],
    [1, 1, 1, 412],
    [0.6, 0.4, 1, 139],
    [1, 1, 0.5, 206],
    [0, 1, 0.25, 3],
  ])('bubbles %f, jets %f, quality %f → %i', (bubbles, jetsValue, quality, target) => {
    expect(bubbleTargetCount(bubbles, jetsValue, quality)).toBe(target);
  });
});

describe('BubblePool construction', () => {
  it('starts with every slot free and hidden, drawn as one dynamic instanced mesh', () => {
    const pool = new BubblePool(0.16);
    expect(pool.pool).toHaveLength(BUBBLE_POOL_SIZE);
    expect(pool.mesh.count).toBe(460);
    expect(pool.mesh.frustumCulled).toBe(false);
    expect(pool.mesh.renderOrder).toBe(2);
    expect(pool.mesh.instanceMatrix.usage).toBe(35048); // DynamicDrawUsage
    const { pos, scale } = instance(pool, 459);
    expect(pos.toArray()).toEqual([0, -100, 0]);
    expect(scale.x).toBeCloseTo(0.001, 9);
  });

  it('swaps the sphere only when the detail changes, releasing the old one', () => {
    const pool = new BubblePool(0.16);
    const fine = pool.mesh.geometry;
    pool.setSphereLOD(false);
    expect(pool.mesh.geometry).toBe(fine);
    let released = 0;
    fine.addEventListener('dispose', () => released++);
    pool.setSphereLOD(true);
    expect(pool.mesh.geometry.parameters).toMatchObject({ widthSegments: 6, heightSegments: 4 });
    const coarse = pool.mesh.geometry;
    pool.setSphereLOD(true);
    expect(pool.mesh.geometry).toBe(coarse);
    expect(released).toBe(1);
  });
});

describe('BubblePool emission', () => {
  const state = { bubbles: 1, jets: 1 };

  it.each([
    [0, 0],
    [1 / 60, 1],
    [1 / 30, 2],
    [0.05, 3],
  ])('emits at most ⌈60·dt⌉ per frame (dt %f → %i)', (dt, emitted) => {
    expect(emissionLimit(dt)).toBe(emitted);
    const pool = new BubblePool(0.16);
    pool.update(dt, 1, state, FULL, jets);
    expect(liveCount(pool)).toBe(emitted);
  });

  it('tops up towards the target and never retires bubbles above it', () => {
    const pool = new BubblePool(0.16);
    const calm = { bubbles: 0, jets: 0 };
    for (let f = 0; f < 10; f++) pool.update(0.05, f * 0.05, calm, FULL, jets);
    expect(liveCount(pool)).toBe(3);
    pool.burst(FULL, innerCenter);
    expect(liveCount(pool)).toBe(93);
    pool.update(0.01, 1, calm, FULL, jets);
    expect(liveCount(pool)).toBe(93);
  });

  it('does nothing when all 460 slots are live, by emission or by burst', () => {
    const pool = new BubblePool(0.16);
    fillPool(pool);
    const random = vi.spyOn(Math, 'random');
    pool.burst(FULL, innerCenter);
    pool.spawn(FULL, state, jets);
    expect(random).not.toHaveBeenCalled();
    pool.update(0.05, 0, state, FULL, jets);
    expect(liveCount(pool)).toBe(460);
    expect(random).not.toHaveBeenCalled();
  });

  it('stops a burst when the pool fills', () => {
    const pool = new BubblePool(0.16);
    fillPool(pool);
    for (const i of [3, 100, 459]) pool.pool[i].active = false;
    pool.burst(FULL, innerCenter);
    expect(liveCount(pool)).toBe(460);
  });

  it('sends a jet bubble along its jet towards the axis, from 0.3 out of the nozzle', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    const pool = new BubblePool(0.16);
    pool.setQuality(1, 2);
    pool.spawn(FULL, { bubbles: 1, jets: 0.5 }, jets);
    const b = pool.pool[0];
    const jet = jets[4]; // floor(0.5 · 8)
    expect(b.r).toBeCloseTo((0.018 + 0.036) * 2, 12);
    expect(b.pos.distanceTo(jet.pos.clone().addScaledVector(jet.dir, 0.3))).toBeLessThan(1e-12);
    expect(b.vel.x).toBeCloseTo(jet.dir.x * 1.1, 12);
    expect(b.vel.y).toBeCloseTo(0.4, 12);
    expect(b.vel.z).toBeCloseTo(jet.dir.z * 1.1, 12);
  });

  it.each([
    ['a jet bubble', (pool, surfaceY) => pool.spawn(surfaceY, { jets: 1 }, jets)],
    ['a burst bubble', (pool, surfaceY) => pool.burst(surfaceY, innerCenter)],
  ])('lowers %s that would start above the surface to 0.02 under touching it', (_, emit) => {
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    const pool = new BubblePool(0.16);
    emit(pool, 0.2);
    const b = pool.pool[0];
    expect(b.pos.y).toBeCloseTo(0.2 - b.r - 0.02, 12);
  });

  it('starts bursts just above the basin floor in a squeezed disc of radius 1.2, not resized', () => {
    const pool = new BubblePool(0.16);
    pool.setQuality(1, 3);
    pool.burst(FULL, new Vector3(0.5, 9, -0.5));
    const burst = pool.pool.filter((b) => b.active);
    expect(burst).toHaveLength(90);
    for (const b of burst) {
      expect(b.pos.y).toBeCloseTo(0.21, 12);
      expect(Math.hypot(b.pos.x - 0.5, (b.pos.z + 0.5) / 0.9)).toBeLessThanOrEqual(1.2 + 1e-12);
      expect(b.r).toBeGreaterThanOrEqual(0.035);
      expect(b.r).toBeLessThan(0.09);
      expect(b.vel.y).toBeGreaterThanOrEqual(1.4);
    }
  });
});

describe('BubblePool motion and pops', () => {
  it('pops a bubble reaching the surface once, hides its instance and reports it once', () => {
    const pool = new BubblePool(0.16);
    const popped = vi.fn();
    pool.onPopped(popped);
    const [rising, deep] = pool.pool;
    for (const b of [rising, deep]) {
      b.active = true;
      b.r = 0.04;
      b.vel.set(0, 0.5, 0);
    }
    rising.pos.set(0, FULL + 0.015, 0); // half a radius would still be under
    deep.pos.set(0.3, 0.3, 0.1);
    const still = { bubbles: 0, jets: 0 };
    pool.setQuality(0); // no emission: only these two bubbles
    pool.update(0.02, 0, still, FULL, jets);
    expect(popped).toHaveBeenCalledTimes(1);
    expect(rising.active).toBe(false);
    const hidden = instance(pool, 0);
    expect(hidden.pos.toArray()).toEqual([0, -100, 0]);
    expect(hidden.scale.x).toBeCloseTo(0.001, 9);
    const shown = instance(pool, 1);
    expect(shown.pos.distanceTo(deep.pos)).toBeLessThan(1e-6);
    expect(shown.scale.x).toBeCloseTo(0.04, 6);

    pool.update(0.02, 0.02, still, FULL, jets);
    expect(popped).toHaveBeenCalledTimes(1);
  });

  it('caps the rise by size and jets, and drags the sideways speed', () => {
    const pool = new BubblePool(0.16);
    const b = pool.pool[0];
    b.active = true;
    b.r = 0.05;
    b.wobble = 0;
    b.phase = 0;
    b.pos.set(0, 0.2, 0);
    b.vel.set(1, 2, -1);
    pool.setQuality(0);
    pool.update(0.05, 0, { bubbles: 1, jets: 0.4 }, FULL, jets);
    expect(b.vel.y).toBeCloseTo(0.45 + 0.125 + 0.2, 12);
    expect(b.vel.x).toBeCloseTo(Math.exp(-1.7 * 0.05), 12);
    expect(b.vel.z).toBeCloseTo(-Math.exp(-1.7 * 0.05), 12);
    // wobble 0, phase 0: no sideways x push, 0.05·dt along z
    expect(b.pos.z).toBeCloseTo(b.vel.z * 0.05 + 0.05 * 0.05, 12);
  });
});
