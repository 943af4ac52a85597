// The pointer's drag of the decor, over a small room with the real placer: the item goes
// where the pointer's ray meets the level it was taken at, onto what is there, kept inside
// the room and clear of the others.
import { beforeEach, describe, expect, it } from 'vitest';
import { GRAVITY } from '../props/decorRules.js';
import { makeRoom, ndcOf } from '../tests/support/decorRoom.js';
import { DecorDrag } from './DecorDrag.js';

const mouse = { pointerType: 'mouse', button: 0 };

describe('DecorDrag', () => {
  let room;
  let drag;
  beforeEach(() => {
    room = makeRoom();
    drag = new DecorDrag(room.placer, room.camera);
  });

  const grab = (x, y, z, pointer = mouse) =>
    drag.press(pointer.pointerType, pointer.button, ndcOf(room.camera, x, y, z));
  const moveTo = (x, y, z) => drag.move(ndcOf(room.camera, x, y, z));

  describe('dragging', () => {
    it('lifts a candle onto a bench and drops it to the floor off its edge', () => {
      const candle = room.candleSet.candles[4];
      room.placer.placeItemAt(room.indexOf(candle), 2.6, 2);
      expect(candle.position.y).toBeCloseTo(0, 6);

      expect(grab(2.6, 0.1, 2)).toBe(true);
      expect(drag.dragging).toBe(true);
      moveTo(1, 0, 2.2);
      expect(candle.position.x).toBeCloseTo(1, 6);
      expect(candle.position.z).toBeCloseTo(2.2, 6);
      expect(candle.position.y).toBeCloseTo(0.34, 6);

      moveTo(2.2, 0, 2.2);
      // the search sets the height at once during a drag; nothing pushed the candle aside
      expect(candle.position.y).toBeCloseTo(0, 6);
      expect(candle.position.x).toBeCloseTo(2.2, 6);
      expect(room.placer.consumeShadowDirty()).toBe(true);
      expect(room.placer.consumeShadowDirty()).toBe(false);
    });

    it('lets a candle fall under gravity and land exactly once its bench is dragged away', () => {
      const candle = room.candleSet.candles[4];
      room.placer.placeItemAt(room.indexOf(candle), 1, 2.3);
      const onBench = candle.position.y;
      expect(onBench).toBeCloseTo(0.34, 6);
      const dt = 1 / 60;
      room.placer.updateSupport(dt, 0);
      expect(candle.position.y).toBeCloseTo(0.34, 6);

      expect(grab(1, 0.3, 2.65)).toBe(true);
      moveTo(1, 0.17, 4.4);
      drag.end();
      expect(room.bench.position.z).toBeCloseTo(4.4, 6);
      expect(candle.position.y).toBeCloseTo(0.34, 6);

      room.placer.updateSupport(dt, dt);
      expect(candle.userData.fallVy).toBeCloseTo(GRAVITY * dt, 12);
      expect(candle.position.y).toBeCloseTo(onBench - GRAVITY * dt * dt, 12);
      let frames = 1;
      while (candle.userData.fallVy > 0 && frames < 200) {
        room.placer.updateSupport(dt, frames * dt);
        expect(candle.position.y).toBeGreaterThanOrEqual(-1e-9);
        frames++;
      }
      expect(candle.position.y).toBeCloseTo(0, 9);
      expect(candle.userData.fallVy).toBe(0);
      // after n frames the drop is 26 dt² n(n+1)/2; it lands in the first frame that reaches the floor
      let n = 1;
      while ((GRAVITY * dt * dt * n * (n + 1)) / 2 < onBench - 0.001) n++;
      expect(frames).toBe(n);
    });

    it('refuses secondary mouse buttons but takes touch and pen with any button', () => {
      const cases = [
        [{ pointerType: 'mouse', button: 2 }, false],
        [{ pointerType: 'mouse', button: 0 }, true],
        [{ pointerType: 'touch', button: -1 }, true],
        [{ pointerType: 'pen', button: 1 }, true],
      ];
      for (const [pointer, expected] of cases) {
        expect(grab(1, 0.34, 2, pointer)).toBe(expected);
        drag.end();
      }
    });

    it('ignores presses on nothing and moves without a drag', () => {
      expect(grab(0, 0, -5)).toBe(false);
      moveTo(1, 0.17, 1);
      expect(room.bench.position.z).toBe(2);
      expect(room.placer.consumeShadowDirty()).toBe(false);
    });

    it('reports hovering only over decor', () => {
      expect(drag.hover(ndcOf(room.camera, 1, 0.34, 2))).toBe(true);
      expect(drag.hover(ndcOf(room.camera, 0, 0, -5))).toBe(false);
    });

    it.each([
      ['beyond the right wall', 9, 2, 6, 2],
      ['beyond the left wall', -9, 2, -6, 2],
      // the bench reaches 0.75 either way along z
      ['beyond the mirror', 1, -9, 1, -6.4 + 0.01 + 0.75],
      ['beyond the back wall beside the mirror', 4, -9, 4, -6.5 + 0.01 + 0.75],
    ])('keeps a dragged bench inside the room %s', (_, x, z, ex, ez) => {
      expect(grab(1, 0.34, 2)).toBe(true);
      moveTo(x, 0.17, z);
      expect(room.bench.position.x).toBeCloseTo(ex, 9);
      expect(room.bench.position.z).toBeCloseTo(ez, 9);
    });
  });

  describe('collisions while dragging', () => {
    it('lets a bench overlap the other bench on the same level', () => {
      expect(grab(1, 0.34, 2)).toBe(true);
      moveTo(-0.8, 0.17, 3.3);
      expect(room.bench.position.x).toBeCloseTo(-0.8, 6);
      expect(room.bench.position.z).toBeCloseTo(3.3, 6);
      expect(room.bench.position.y).toBeCloseTo(0.17, 6);
    });

    it('pushes a tall cabinet out of a bench by the smaller overlap plus 0.01', () => {
      expect(grab(-3.6, 0.6, 4.2)).toBe(true);
      // cabinet half width 0.15, bench half width 0.31: an x overlap of 0.1 against z 0.3
      moveTo(1.36, 0.4, 2.6);
      expect(room.cabinet.position.x).toBeCloseTo(1.36 + 0.1 + 0.01, 6);
      expect(room.cabinet.position.z).toBeCloseTo(2.6, 6);
    });

    it('never pushes a puddle and keeps it on the floor', () => {
      expect(grab(-2.6, 0.012, 3.2)).toBe(true);
      moveTo(1, 0.012, 2);
      expect(room.puddle.position.toArray()).toEqual([
        expect.closeTo(1, 6),
        0.012,
        expect.closeTo(2, 6),
      ]);
    });
  });
});
