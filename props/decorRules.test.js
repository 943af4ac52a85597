import { describe, expect, it } from 'vitest';
import { GRAVITY, clampToRoom, resolveCollisions, settleStep } from './decorRules.js';

/** An item whose box spans w × h × d around its origin in x and z, from its origin upwards. */
function boxItem(x, y, z, w, h, d, extra = {}) {
  return {
    obj: { position: { x, y, z }, userData: {} },
    offMinX: -w / 2,
    offMaxX: w / 2,
    offMinZ: -d / 2,
    offMaxZ: d / 2,
    offMinY: 0,
    offMaxY: h,
    baseOffset: 0,
    topY: h,
    footprint: { minX: -w / 2, maxX: w / 2, minZ: -d / 2, maxZ: d / 2 },
    ...extra,
  };
}

const at = (item) => [item.obj.position.x, item.obj.position.y, item.obj.position.z];

describe('resolveCollisions', () => {
  it.each([
    // name, moving item, other item, expected position of the moving item
    [
      'low items of one level overlap freely',
      boxItem(0.2, 0, 0, 0.6, 0.34, 1.5),
      boxItem(0, 0, 0, 0.6, 0.34, 1.5),
      [0.2, 0, 0],
    ],
    [
      'a tall item goes out along x, the smaller overlap',
      boxItem(0.5, 0, 0, 0.4, 0.8, 0.4),
      boxItem(0, 0, 0, 0.8, 0.3, 1.5),
      [0.61, 0, 0],
    ],
    [
      'towards -x when left of the other',
      boxItem(-0.5, 0, 0, 0.4, 0.8, 0.4),
      boxItem(0, 0, 0, 0.8, 0.3, 1.5),
      [-0.61, 0, 0],
    ],
    [
      'along z when that overlap is smaller',
      boxItem(0, 0, -0.6, 0.4, 0.8, 0.4),
      boxItem(0, 0, 0, 1.5, 0.3, 1.5),
      [0, 0, -0.96],
    ],
    [
      'equal overlaps push along z',
      boxItem(0.1, 0, 0.1, 0.4, 0.8, 0.4),
      boxItem(0, 0, 0, 0.4, 0.3, 0.4),
      [0.1, 0, 0.41],
    ],
    [
      'coinciding origins push towards +z',
      boxItem(0, 0, 0, 0.4, 0.8, 0.4),
      boxItem(0, 0, 0, 0.4, 0.3, 0.4),
      [0, 0, 0.41],
    ],
    [
      'an item on top of another stays',
      boxItem(0.1, 0.34, 0, 0.3, 0.8, 0.3),
      boxItem(0, 0, 0, 0.6, 0.34, 1.5),
      [0.1, 0.34, 0],
    ],
    [
      'an item carrying another stays',
      boxItem(0, 0, 0, 0.6, 0.34, 1.5),
      boxItem(0.1, 0.33, 0, 0.3, 0.8, 0.3),
      [0, 0, 0],
    ],
    [
      'flat puddles never collide',
      boxItem(0, 0, 0, 1, 0.0, 1),
      boxItem(0, 0, 0, 0.4, 0.8, 0.4),
      [0, 0, 0],
    ],
    [
      'a barely touching height does not collide',
      boxItem(0, 0.795, 0, 0.4, 0.8, 0.4),
      boxItem(0, 0, 0, 0.4, 0.8, 0.4),
      [0, 0.795, 0],
    ],
  ])('%s', (_, moving, other, expected) => {
    resolveCollisions([other, moving], moving);
    at(moving).forEach((v, i) => expect(v).toBeCloseTo(expected[i], 9));
    expect(at(other)[0]).toBe(other.obj.position.x);
  });

  it('ends exactly on the room bound even when that overlaps again', () => {
    const pressed = boxItem(5.95, 0, 0.1, 0.4, 0.8, 2);
    resolveCollisions([boxItem(5.6, 0, 0, 0.4, 0.8, 2), pressed], pressed);
    expect(pressed.obj.position.x).toBe(6);
  });

  it('clamps an item outside the room into it', () => {
    const stray = boxItem(-8, 0, 9, 0.4, 0.8, 0.4);
    resolveCollisions([stray], stray);
    expect(at(stray)).toEqual([-6, 0, 6.7]);
  });
});

describe('clampToRoom', () => {
  // a candle, and a long item whose parts reach further left and back than right and front
  const small = { minX: -0.05, maxX: 0.05, minZ: -0.05, maxZ: 0.05 };
  const large = { minX: -1.6, maxX: 1.2, minZ: -1.2, maxZ: 0.4 };

  it.each([
    // where, footprint, origin dragged to (x, z), where the origin ends (x, z)
    ['back wall beside the mirror', small, [4, -9], [4, -6.44]],
    ['back wall beside the mirror', large, [4, -9], [4, -5.29]],
    ['mirror', small, [0, -9], [0, -6.34]],
    ['mirror', large, [0, -9], [0, -5.19]],
    ['mirror, reached by the edge of an item beside it', small, [2.2, -9], [2.2, -6.34]],
    ['mirror, reached by the edge of an item beside it', large, [3.7, -9], [3.7, -5.19]],
    ['left wall', small, [-9, 0], [-6, 0]],
    ['left wall', large, [-9, 0], [-5.89, 0]],
    ['right wall', small, [9, 0], [6, 0]],
    ['right wall', large, [9, 0], [6, 0]],
    ['back left corner', large, [-9, -9], [-5.89, -5.29]],
    ['open front', small, [0, 9], [0, 6.7]],
  ])('keeps a footprint in front of the %s', (_, footprint, [x, z], [ex, ez]) => {
    const position = { x, y: 0.3, z };
    clampToRoom(position, footprint);
    expect(position.x).toBeCloseTo(ex, 9);
    expect(position.z).toBeCloseTo(ez, 9);
    expect(position.y).toBe(0.3);
  });

  it('leaves an item inside the room where it is', () => {
    const position = { x: 4.5, y: 1.5, z: -6.28 };
    clampToRoom(position, small);
    expect(position).toEqual({ x: 4.5, y: 1.5, z: -6.28 });
  });
});

describe('settleStep', () => {
  const dt = 1 / 60;

  it('lets a resting item within 0.02 above its support stay', () => {
    const position = { y: 0.515 };
    const userData = {};
    settleStep(position, userData, 0.5, dt);
    expect(position.y).toBe(0.515);
    expect(userData.fallVy).toBe(0);
  });

  it('accelerates a fall by gravity and lands exactly, without stopping in the dead band', () => {
    const position = { y: 1 };
    const userData = {};
    settleStep(position, userData, 0.5, dt);
    expect(userData.fallVy).toBeCloseTo(GRAVITY * dt, 12);
    expect(position.y).toBeCloseTo(1 - GRAVITY * dt * dt, 12);
    for (let i = 0; i < 100 && userData.fallVy > 0; i++) settleStep(position, userData, 0.5, dt);
    expect(position.y).toBe(0.5);
    expect(userData.fallVy).toBe(0);
  });

  it('lifts an item sunk more than 0.02 into its support', () => {
    const position = { y: 0.45 };
    const userData = { fallVy: 2 };
    settleStep(position, userData, 0.5, dt);
    expect(position.y).toBe(0.5);
    expect(userData.fallVy).toBe(0);
  });
});
