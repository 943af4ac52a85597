import { Scene } from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Candles, flickerFactor, lightLevel, standInFor } from './Candles.js';

const SURFACE_Y = 0.9;
const TUB_RADIUS = 2.06;

describe('Candles', () => {
  let set;
  beforeEach(() => {
    vi.spyOn(Math, 'random').mockReturnValue(0.25);
    set = new Candles();
    new Scene().add(set.group);
  });
  afterEach(() => vi.restoreAllMocks());

  const moveCandle = (k, x, y, z) => set.candles[k].position.set(x, y, z);

  it('builds eleven lit candles with lights and the floating duck last among the movables', () => {
    expect(set.candles).toHaveLength(11);
    expect(set.movables.slice(0, 11)).toEqual(set.candles);
    expect(set.movables[11].userData.floats).toBe(true);
    for (const [k, candle] of set.candles.entries()) {
      const hitSphere = candle.children.find((c) => c.userData.hitProxy === true);
      expect(hitSphere.userData.noPlace).toBe(true);
      expect(candle.userData.candleTop).toBeCloseTo(set.flames[k].baseY - 0.075, 12);
      expect(set.flames[k].light.intensity).toBeGreaterThan(0);
    }
  });

  describe('douse and relight', () => {
    it.each([
      ['inside the tub under the water', 0.5, 0.2, 0.3, false],
      ['inside the tub above the water', 0.5, SURFACE_Y, 0.3, true],
      ['outside the tub radius, however low', 2.05, -1, 0, true],
    ])('a candle %s is lit afterwards: %s', (_, x, y, z, lit) => {
      moveCandle(4, x, y, z);
      set.update(0.05, 1, SURFACE_Y, TUB_RADIUS);
      expect(set.flames[4].lit).toBe(lit);
      expect(set.flames[4].sprite.visible).toBe(lit);
      expect(set.flames[4].light.intensity > 0).toBe(lit);
    });

    it('stays dark when the water drops again with no burning candle near', () => {
      moveCandle(4, 0.5, 0.2, 0.3);
      set.update(0.05, 1, SURFACE_Y, TUB_RADIUS);
      set.update(0.05, 2, 0.38, TUB_RADIUS);
      expect(set.flames[4].lit).toBe(false);
    });

    it('relights from a burning flame closer than 1.1, not from one farther away', () => {
      moveCandle(4, 0.5, 0.2, 0.3);
      set.update(0.05, 1, SURFACE_Y, TUB_RADIUS);
      // candle 5 (index 4) is 0.19 tall; candle 1 (index 0) stands at (-4.42, 0.34, -1.95), 0.16 tall
      moveCandle(4, -5.5, 0, 5.5);
      set.update(0.05, 2, SURFACE_Y, TUB_RADIUS);
      expect(set.flames[4].lit).toBe(false);
      moveCandle(4, -4.42 + 1.0, 0.34 + 0.16 - 0.19, -1.95);
      set.update(0.05, 3, SURFACE_Y, TUB_RADIUS);
      expect(set.flames[4].lit).toBe(true);
    });

    it('relights a chain in creation order within one frame', () => {
      // index 1 sits between the burning index 0 and the dark index 2
      moveCandle(0, -3, 0, 4);
      moveCandle(1, 0.4, 0.1, 0);
      moveCandle(2, 0.2, 0.1, 0.4);
      set.update(0.05, 1, SURFACE_Y, TUB_RADIUS);
      expect([set.flames[1].lit, set.flames[2].lit]).toEqual([false, false]);
      moveCandle(1, -3, 0, 4.9);
      moveCandle(2, -3, 0, 5.8);
      set.update(0.05, 2);
      expect([set.flames[1].lit, set.flames[2].lit]).toEqual([true, true]);
    });

    it('never relights anything once every candle is out', () => {
      set.update(0.05, 1, 10, 100);
      expect(set.flames.every((f) => !f.lit)).toBe(true);
      set.update(0.05, 2);
      set.update(0.05, 3, 0.38, TUB_RADIUS);
      expect(set.flames.some((f) => f.lit || f.sprite.visible)).toBe(false);
      expect(set.flames.every((f) => f.light.intensity === 0)).toBe(true);
    });
  });

  describe('flicker', () => {
    it('dims every light as candles go out, counting all eleven flames', () => {
      moveCandle(4, 0.5, 0.2, 0.3);
      const time = 2.5;
      set.update(0.05, time, SURFACE_Y, TUB_RADIUS);
      const f = flickerFactor(time, 25);
      const level = ((10 * f) / 11) * 0.35 + 0.75;
      expect(set.flames[0].light.intensity).toBeCloseTo(2.2 * level, 12);
      expect(set.flames[4].light.intensity).toBe(0);
      expect(lightLevel(0, 0)).toBe(0.75);
    });

    it('scales the flame and lifts it slightly around its rest height', () => {
      const time = 0.7;
      set.update(0.05, time);
      const f = flickerFactor(time, 25);
      const { sprite, baseY } = set.flames[0];
      expect(sprite.scale.x).toBeCloseTo(0.11 * f, 12);
      expect(sprite.scale.y).toBeCloseTo(0.16 * f, 12);
      expect(sprite.position.y).toBeCloseTo(baseY + 0.0015 * Math.sin(13 * time + 25), 12);
    });

    it('halves the flame height but not its width at glow scale 0.5, from the next frame on', () => {
      set.update(0.05, 1);
      const before = set.flames[3].sprite.scale.y;
      set.setGlowScale(0.5);
      expect(set.flames[3].sprite.scale.y).toBe(before);
      set.update(0.05, 1);
      const f = flickerFactor(1, 25);
      expect(set.flames[3].sprite.scale.y).toBeCloseTo(0.08 * f, 12);
      expect(set.flames[3].sprite.scale.x).toBeCloseTo(0.11 * f, 12);
    });
  });

  it('paints the flame glow with its core low and the halo reaching up', () => {
    const canvas = set.flames[0].sprite.material.map.image;
    const [fill] = canvas.getContext('2d').callsOf('fillRect');
    expect(fill.args).toEqual([0, 0, 64, 64]);
    expect(fill.fillStyle.args).toEqual([32, 40, 2, 32, 34, 28]);
    expect(fill.fillStyle.stops.map(([offset]) => offset)).toEqual([0, 0.35, 0.7, 1]);
  });
});

describe('standInFor', () => {
  const at = (x, y, z) => ({ x, y, z });
  it.each([
    ['the left flames', true, { x: -3, y: 1.25, z: -1, intensity: 4 }],
    ['the right flame', false, { x: 2, y: 0.75, z: 1, intensity: 2 }],
  ])('stands for %s: weighted middle, lifted, summed intensity', (_, onLeft, expected) => {
    const positions = [at(-4, 1, 0), at(-2, 1, -2), at(2, 0.5, 1), at(-9, 9, 9)];
    const into = { x: 0, y: 0, z: 0, intensity: 0 };
    standInFor(positions, [2, 2, 2, 0], onLeft, into);
    expect(into.intensity).toBeCloseTo(expected.intensity, 12);
    expect(into.x).toBeCloseTo(expected.x, 12);
    expect(into.y).toBeCloseTo(expected.y, 12);
    expect(into.z).toBeCloseTo(expected.z, 12);
  });

  it('goes dark, where it was, when every flame it stands for is out', () => {
    const into = { x: 1, y: 2, z: 3, intensity: 5 };
    standInFor([{ x: -1, y: 0, z: 0 }], [0], true, into);
    expect(into).toEqual({ x: 1, y: 2, z: 3, intensity: 0 });
  });
});
