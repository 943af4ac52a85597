import { describe, expect, it } from 'vitest';
import { GRAVITY, resolveCollisions, settleStep } from './decorRules.js';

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
