import { describe, expect, it } from 'vitest';
import {
  CANDLES,
  COOL,
  FIXED_SIZE,
  KEY,
  NEAREST_LIGHT,
  NIGHT_SIZE,
  PARTY_A,
  PARTY_B,
  PARTY_SIZE,
  SKY,
  TERMS_SIZE,
  WARM,
  bakeSurface,
  castTriangle,
  createShadowMap,
  distanceAttenuation,
  litFraction,
  moveCandle,
  pointFactor,
} from './bakeRules.js';

const point = (x, y, z, distance = 0, extra = {}) => ({ x, y, z, distance, decay: 2, ...extra });

function target(count, receivesShadow = true) {
  return {
    fixed: new Float32Array(count * FIXED_SIZE),
    terms: new Float32Array(count * TERMS_SIZE),
    party: new Float32Array(count * PARTY_SIZE),
    night: new Float32Array(count * NIGHT_SIZE),
    receivesShadow,
  };
}

/** Lights whose light at the probe points below is worked out by hand. */
function table(overrides = {}) {
  return {
    key: { toLight: [0, 1, 0], shadow: null },
    warm: point(0, 2, 0),
    cool: point(0, 0, 4),
    partyA: point(0, 1, 1),
    partyB: point(0, -3, 0),
    candles: [point(1, 0.5, 0, 5, { intensity: 2 })],
    fixed: [point(0, 1, 0, 9, { color: [1, 0.5, 0] })],
    ambient: [0.1, 0.2, 0.3],
    night: [point(0, 4, 0, 11, { color: [0, 0, 2] })],
    ...overrides,
  };
}

// a floor point facing up, a wall point facing +z, and a floor point facing down
const POSITIONS = new Float32Array([0, 0, 0, 0, 0, 1, 0, 0, 0]);
const NORMALS = new Float32Array([0, 1, 0, 0, 0, 1, 0, -1, 0]);

describe('light falloff', () => {
  it.each([
    ['inverse square', 2, 0, 0.25],
    ['held at 1/0.01 right at the light', 0.05, 0, 100],
    ['eased towards the cut-off', 2.5, 5, 0.25 * 0.64 * (1 - 1 / 16) ** 2],
    ['nothing at the cut-off', 5, 5, 0],
  ])('%s', (_, distance, cutoff, expected) => {
    expect(distanceAttenuation(distance, cutoff, 2)).toBeCloseTo(expected, 6);
  });

  it('lights only the side facing the light, and a vertex no nearer than NEAREST_LIGHT', () => {
    const light = point(0, 0.05, 0);
    expect(pointFactor(0, 0, 0, 0, -1, 0, light)).toBe(0);
    expect(pointFactor(0, 0, 0, 0, 1, 0, light)).toBeCloseTo(1 / NEAREST_LIGHT ** 2, 6);
    expect(pointFactor(0, 0, 0, 0, 1, 0, point(0, 6, 0, 5))).toBe(0);
  });
});

describe('a bake', () => {
  const out = target(3);
  bakeSurface(table(), POSITIONS, NORMALS, out);
  const term = (i, k) => out.terms[i * TERMS_SIZE + k];
  const party = (i, k) => out.party[i * PARTY_SIZE + k];

  it.each([
    // vertex, sum, expected
    ['floor: key light from straight above', 0, () => term(0, KEY), 1],
    ['floor: warm lamp 2 above', 0, () => term(0, WARM), 0.25],
    ['floor: cool fill level with it', 0, () => term(0, COOL), 0],
    ['floor: full sky', 0, () => term(0, SKY), 1],
    ['floor: party light A at 45°', 0, () => party(0, PARTY_A), Math.SQRT1_2 / 2],
    ['floor: party light B below', 0, () => party(0, PARTY_B), 0],
    ['wall: key light grazing', 1, () => term(1, KEY), 0],
    ['wall: cool fill 3 in front', 1, () => term(1, COOL), 1 / 9],
    ['wall: half sky', 1, () => term(1, SKY), 0.5],
    ['underside: party light B 3 below', 2, () => party(2, PARTY_B), 1 / 9],
    ['underside: no sky', 2, () => term(2, SKY), 0],
  ])('%s', (_, vertex, read, expected) => {
    expect(read()).toBeCloseTo(expected, 5);
  });

  it('sums the candles by their intensity and the still lights in their colour', () => {
    // candle 2 at (1, 0.5, 0): distance √1.25, N·L 0.5/√1.25, eased at 5
    const d = Math.sqrt(1.25);
    const candle = 2 * (0.5 / d) * distanceAttenuation(d, 5, 2);
    expect(party(0, CANDLES)).toBeCloseTo(candle, 5);
    const amber = distanceAttenuation(1, 9, 2);
    expect([...out.fixed.slice(0, 3)].map((v) => +v.toFixed(5))).toEqual(
      [1 * amber + 0.1, 0.5 * amber + 0.2, 0.3].map((v) => +v.toFixed(5)),
    );
    expect(out.night[2]).toBeCloseTo(2 * distanceAttenuation(4, 11, 2), 5);
  });
});

describe('the key light shadow', () => {
  // a 2 × 2 roof at height 1 over the origin, the light straight above
  function roofed() {
    const map = createShadowMap([0, 1, 0], 5, 128);
    castTriangle(map, -1, 1, -1, 1, 1, -1, 1, 1, 1);
    castTriangle(map, -1, 1, -1, 1, 1, 1, -1, 1, 1);
    return map;
  }

  it.each([
    ['under the roof', 0, 0, 0],
    ['beside it', 3, 0, 1],
    ['above it', 0, 2, 1],
    ['outside the map', 8, 0, 1],
  ])('%s', (_, x, y, lit) => {
    expect(litFraction(roofed(), x, y, 0, 0, 1, 0)).toBe(lit);
  });

  it('darkens the key light only on surfaces that take shadows', () => {
    const map = roofed();
    const floor = new Float32Array([0, 0, 0]);
    const up = new Float32Array([0, 1, 0]);
    for (const [receives, key] of [
      [true, 0],
      [false, 1],
    ]) {
      const out = target(1, receives);
      bakeSurface(table({ key: { toLight: [0, 1, 0], shadow: map } }), floor, up, out);
      expect(out.terms[KEY]).toBe(key);
    }
  });
});

describe('a candle that changes', () => {
  // a 10 × 10 floor of vertices 0.25 apart
  const positions = [];
  for (let i = 0; i <= 40; i++) for (let j = 0; j <= 40; j++) positions.push(i * 0.25, 0, j * 0.25);
  const floor = new Float32Array(positions);
  const up = new Float32Array(floor.length).map((_, k) => (k % 3 === 1 ? 1 : 0));
  const count = floor.length / 3;
  const candlesAt = (...candles) => {
    const out = target(count);
    bakeSurface(table({ candles }), floor, up, out);
    return out.party;
  };
  const sums = (party) => Array.from({ length: count }, (_, i) => party[i * PARTY_SIZE + CANDLES]);
  const still = point(8, 0.1, 8, 5, { intensity: 1 });

  it.each([
    ['moved', point(2, 0.1, 2, 5, { intensity: 1.5 }), point(5, 0.3, 1, 5, { intensity: 1.5 })],
    ['doused', point(2, 0.1, 2, 5, { intensity: 1.5 }), point(2, 0.1, 2, 5, { intensity: 0 })],
    ['relit', point(2, 0.1, 2, 5, { intensity: 0 }), point(2, 0.1, 2, 5, { intensity: 1.5 })],
  ])('%s: the light follows it as a whole new bake would', (_, before, after) => {
    const party = candlesAt(before, still);
    const changed = moveCandle(floor, up, party, before, after);
    const fresh = sums(candlesAt(after, still));
    sums(party).forEach((sum, i) => expect(sum).toBeCloseTo(fresh[i], 4));
    // only what either light reaches is touched
    expect(changed).toBeGreaterThan(0);
    expect(changed).toBeLessThan(count);
  });

  it('leaves a warm patch where the candle stands, none where it stood', () => {
    const before = point(2, 0.1, 2, 5, { intensity: 1 });
    const after = point(7, 0.1, 3, 5, { intensity: 1 });
    const party = candlesAt(before);
    moveCandle(floor, up, party, before, after);
    const at = (x, z) =>
      party[(Math.round(x / 0.25) * 41 + Math.round(z / 0.25)) * PARTY_SIZE + CANDLES];
    expect(at(7, 3)).toBeGreaterThan(10);
    expect(at(2, 2)).toBeLessThan(at(7, 3) / 50);
    expect(at(2, 2)).toBeGreaterThanOrEqual(0);
  });
});
