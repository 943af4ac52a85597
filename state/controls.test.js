import { describe, expect, it } from 'vitest';
import { clamp01 } from './controls.js';

describe('clamp01', () => {
  it.each([
    [-0.2, 0],
    [0.3, 0.3],
    [1.7, 1],
    [Infinity, 1],
    [-Infinity, 0],
  ])('%s -> %s', (x, out) => {
    expect(clamp01(x)).toBe(out);
  });

  it('keeps the fallback for a value that is not a number', () => {
    for (const x of [Number.NaN, undefined, null, '0.5']) expect(clamp01(x, 0.4)).toBe(0.4);
  });
});
