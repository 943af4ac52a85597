import { beforeEach, describe, expect, it } from 'vitest';
import { DecorPlacer } from './DecorPlacer.js';
import { BASIN_Y, WATER_Y, makeRoom, ndcOf } from '../tests/support/decorRoom.js';

describe('DecorPlacer', () => {
  let room;
  beforeEach(() => {
    room = makeRoom();
  });

  describe('placeItemAt', () => {
    it.each([-1, 1000, 1.5, Number.NaN])(
      'answers (0, 0, 0) for index %s and moves nothing',
      (index) => {
        const before = room.placer.items.map((item) => item.obj.position.clone());
        expect(room.placer.placeItemAt(index, 1, 1)).toEqual({ x: 0, y: 0, z: 0 });
        room.placer.items.forEach((item, i) =>
          expect(item.obj.position.equals(before[i])).toBe(true),
        );
      },
    );

    it('leaves a floor-only item at its height without bounds', () => {
      const index = room.indexOf(room.puddle);
      expect(room.placer.placeItemAt(index, 9, 1)).toEqual({ x: 9, y: 0.012, z: 1 });
    });

    it('sets an item down on the tub floor below the water, never on the water', () => {
      const candle = room.candleSet.candles[0];
      const at = room.placer.placeItemAt(room.indexOf(candle), 0.3, -0.4);
      expect(at.y).toBeCloseTo(BASIN_Y, 6);
    });

    it('never sets an item on a candle hit sphere', () => {
      const [a, b] = room.candleSet.candles;
      room.placer.placeItemAt(room.indexOf(a), -2, 0.5);
      const at = room.placer.placeItemAt(room.indexOf(b), -2, 0.5 + 0.15);
      // b's base lands on the floor next to a, inside a's hit sphere
      expect(at.y).toBeCloseTo(0, 6);
    });
  });

  describe('settling', () => {
    it('floats the duck 0.035 below the water surface, bobbing by 0.012 and rocking', () => {
      const duck = room.candleSet.movables[11];
      const item = room.placer.items[room.indexOf(duck)];
      const at = room.placer.placeItemAt(room.indexOf(duck), 0.5, 0.3);
      expect(at.y + item.baseOffset).toBeCloseTo(BASIN_Y, 6);

      // with dt ≥ 0.2 the easing reaches the target in one step
      for (const time of [0.3, 1.7, 4.1]) {
        room.placer.updateSupport(0.2, time);
        const bob = 0.012 * Math.sin(2 * time + duck.id);
        expect(duck.position.y + item.baseOffset).toBeCloseTo(WATER_Y - 0.035 + bob, 9);
        expect(duck.rotation.z).toBeCloseTo(0.08 * Math.sin(1.3 * time + duck.id), 12);
        expect(duck.rotation.x).toBeCloseTo(0.06 * Math.cos(1.1 * time + duck.id), 12);
      }

      const bases = [];
      for (let f = 0; f < 600; f++) {
        room.placer.updateSupport(1 / 60, 5 + f / 60);
        bases.push(duck.position.y + item.baseOffset);
      }
      const settled = bases.slice(300);
      expect(Math.max(...settled)).toBeLessThanOrEqual(WATER_Y - 0.035 + 0.012);
      expect(Math.min(...settled)).toBeGreaterThanOrEqual(WATER_Y - 0.035 - 0.012);
      expect(Math.max(...settled) - Math.min(...settled)).toBeGreaterThan(0.015);
    });

    it('rises with the duck smoothly instead of jumping', () => {
      const duck = room.candleSet.movables[11];
      room.placer.placeItemAt(room.indexOf(duck), 0.5, 0.3);
      const start = duck.position.y;
      room.placer.updateSupport(1 / 60, 0);
      const target =
        WATER_Y -
        0.035 -
        room.placer.items[room.indexOf(duck)].baseOffset +
        0.012 * Math.sin(duck.id);
      expect(duck.position.y).toBeCloseTo(start + (target - start) * (5 / 60), 9);
    });

    it('skips the dragged item and keeps items with nothing below at their height', () => {
      const candle = room.candleSet.candles[4];
      candle.position.set(1, 1.5, 2);
      candle.updateMatrixWorld();
      room.placer.updateSupport(1 / 60, 0);
      // the settling ray reaches 4 units: the bench top below is seen
      expect(candle.userData.fallVy).toBeGreaterThan(0);

      candle.position.set(1, 5, 2);
      candle.userData.fallVy = 0;
      candle.updateMatrixWorld();
      room.placer.updateSupport(1 / 60, 0);
      expect(candle.position.y).toBe(5);

      candle.position.set(2.5, 1, 2);
      candle.updateMatrixWorld();
      room.placer.hold(room.placer.itemAt(ndcOf(room.camera, 2.5, 1.1, 2)));
      expect(room.placer.held.obj).toBe(candle);
      room.placer.updateSupport(1 / 60, 0);
      expect(candle.position.y).toBe(1);
      room.placer.letGo();
      expect(room.placer.consumeShadowDirty()).toBe(true);
      room.placer.updateSupport(1 / 60, 0);
      expect(candle.position.y).toBeLessThan(1);
    });

    it('lifts an item sunk into its support at once', () => {
      // the bench's base lies 0.17 below its origin, so the floor is seen below a sunk bench
      room.otherBench.position.y = 0.05;
      room.otherBench.userData.fallVy = 3;
      room.placer.updateSupport(1 / 60, 0);
      expect(room.otherBench.position.y).toBeCloseTo(0.17, 6);
      expect(room.otherBench.userData.fallVy).toBe(0);
    });
  });

  describe('lying candles', () => {
    it('lays down the candle behind a bench on the same ray, and stands it up again', () => {
      const candle = room.candleSet.candles[4];
      room.placer.placeItemAt(room.indexOf(candle), 1, 1.1);
      const ndc = ndcOf(room.camera, 1, 0.05, 1.1);
      const hits = room.placer.castPointer(ndc);
      expect(room.placer.rootOf(hits[0].object).obj).toBe(room.bench);
      hits.length = 0;

      expect(room.placer.toggleLyingAt(ndc)).toBe(true);
      const item = room.placer.items[room.indexOf(candle)];
      expect(item.lying).toBe(true);
      expect(candle.rotation.z).toBeCloseTo(Math.PI / 2, 12);
      expect(room.placer.consumeShadowDirty()).toBe(false);
      expect(room.placer.toggleLyingAt(ndc)).toBe(true);
      expect(candle.rotation.z).toBe(0);
    });

    it('answers false where no candle is', () => {
      expect(room.placer.toggleLyingAt(ndcOf(room.camera, -1.2, 0.34, 3.6))).toBe(false);
      expect(room.placer.toggleLyingAt(ndcOf(room.camera, 0, 0, -5))).toBe(false);
    });
  });

  it('measures each item box at construction, hidden parts and sprites included', () => {
    const candle = room.candleSet.candles[0];
    const item = room.placer.items[room.indexOf(candle)];
    // the hit sphere (radius 0.2 around half height) and the flame sprite widen the box
    expect(item.offMinX).toBeCloseTo(-0.2, 6);
    expect(item.offMinY).toBeCloseTo(0.08 - 0.2, 6);
    expect(item.offMaxY).toBeCloseTo(0.16 + 0.075 + 0.08, 6);
    expect(item.baseOffset).toBe(0);
    expect(item.topY).toBe(0.16);
    expect(() => new DecorPlacer([{ floorOnly: true }], room.camera)).toThrow(TypeError);
  });
});

describe('remembered supports', () => {
  it('answers every settling ray exactly as a fresh cast would', () => {
    const room = makeRoom();
    const { placer, camera, scene, candleSet, water } = room;
    const cache = placer.supportCache;
    const isValid = cache.isValid.bind(cache);
    let reused = 0;
    const mismatches = [];
    cache.isValid = (entry, x, y, z, root, floats) => {
      if (!isValid(entry, x, y, z, root, floats)) return false;
      reused++;
      const item = placer.rootOf(root);
      const fresh = placer.findSupport(item, floats);
      if (
        (fresh ? fresh.object : null) !== entry.object ||
        (fresh && fresh.point.y !== entry.pointY)
      ) {
        mismatches.push(placer.items.indexOf(item));
      }
      placer.hits.length = 0;
      return true;
    };
    const candle = candleSet.candles[4];
    placer.placeItemAt(room.indexOf(candle), 1, 2.3);
    placer.placeItemAt(room.indexOf(candleSet.movables[11]), 0.6, 0.2);
    placer.placeItemAt(room.indexOf(candleSet.candles[0]), 0.6, 0.2 + 0.15);
    for (let f = 0; f < 240; f++) {
      const time = f / 60;
      if (f === 30) placer.hold(placer.items[room.indexOf(room.bench)]);
      if (f > 30 && f < 40) placer.moveHeld(1, 2.65 + (f - 30) * 0.2);
      if (f === 40) placer.letGo();
      if (f === 90) water.position.y = WATER_Y + 0.2;
      if (f === 120) placer.placeItemAt(room.indexOf(candle), -1.2, 3.4);
      if (f === 150) camera.position.x += 0.5;
      camera.updateMatrixWorld();
      candleSet.update(0.05, time, water.position.y, 2.06);
      placer.updateSupport(1 / 60, time);
      scene.updateMatrixWorld();
    }
    expect(mismatches).toEqual([]);
    expect(reused).toBeGreaterThan(1000);
  });
});
