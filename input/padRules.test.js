import { describe, expect, it } from 'vitest';
import { DEAD_ZONE, STICK_RATE, nextKnob, stickChange, stickPush } from './padRules.js';

describe('stickPush', () => {
  it.each([
    ['centred', 0, 0],
    ['inside the dead zone', -DEAD_ZONE, 0],
    ['just past it, up', -0.15 - 0.085, 0.1],
    ['half way beyond it, down', 0.575, -0.5],
    ['fully up', -1, 1],
    ['fully down', 1, -1],
    ['past full', -1.3, 1],
    ['not a number', Number.NaN, 0],
  ])('%s (%s) pushes %s', (_, axis, push) => {
    expect(stickPush(axis)).toBeCloseTo(push, 12);
  });
});

describe('stickChange', () => {
  it('moves at up to 0.6 per second of frame time, in proportion to the push', () => {
    expect(stickChange(1, 0.05)).toBeCloseTo(STICK_RATE * 0.05, 12);
    expect(stickChange(-0.5, 0.5)).toBeCloseTo(-0.15, 12);
    expect(stickChange(1, -1)).toBe(0);
  });
});

describe('nextKnob', () => {
  it.each([
    [0, -1, 0],
    [0, 1, 1],
    [2, 1, 2],
    [1, -1, 0],
  ])('from %s by %s to %s', (index, direction, next) => {
    expect(nextKnob(index, direction)).toBe(next);
  });
});
