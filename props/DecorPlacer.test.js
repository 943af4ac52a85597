import {
  BoxGeometry,
  CircleGeometry,
  Group,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  PlaneGeometry,
  RingGeometry,
  Scene,
  Vector3,
} from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { beforeEach, describe, expect, it } from 'vitest';
import { Candles } from './Candles.js';
import { DecorPlacer } from './DecorPlacer.js';
import { GRAVITY } from './decorRules.js';
import { restCamera } from '../tests/support/restCamera.js';

const WATER_Y = 0.7;
const BASIN_Y = 0.14;
const mouse = { pointerType: 'mouse', button: 0 };

/** The landscape camera at rest. */
const makeCamera = () => restCamera(1.6);

function flatDisc(radius, y) {
  const disc = new Mesh(new CircleGeometry(radius, 32), new MeshStandardMaterial());
  disc.rotation.x = -Math.PI / 2;
  disc.position.y = y;
  return disc;
}

/**
 * A small room: floor, a tub (basin floor under a water disc), two benches, a puddle
 * patch, a tall cabinet and the real candles with the duck.
 */
function makeRoom() {
  const scene = new Scene();
  const floor = new Mesh(new PlaneGeometry(26, 26), new MeshStandardMaterial());
  floor.rotation.x = -Math.PI / 2;
  const tub = new Group();
  tub.add(flatDisc(1.55, BASIN_Y));
  const water = new Mesh(new RingGeometry(0.02, 2.06, 72, 18), new MeshBasicMaterial());
  water.rotation.x = -Math.PI / 2;
  water.position.y = WATER_Y;
  water.userData.isWaterSurface = true;
  const benchMaterial = new MeshStandardMaterial();
  const makeBench = (x, z) => {
    const bench = new Mesh(new RoundedBoxGeometry(0.62, 0.34, 1.5, 3, 0.06), benchMaterial);
    bench.position.set(x, 0.17, z);
    return bench;
  };
  const bench = makeBench(1, 2);
  const otherBench = makeBench(-1.2, 3.4);
  const puddle = flatDisc(0.5, 0.012);
  puddle.position.set(-2.6, 0.012, 3.2);
  const cabinet = new Mesh(new BoxGeometry(0.3, 0.8, 0.3), new MeshStandardMaterial());
  cabinet.position.set(-3.6, 0.4, 4.2);
  scene.add(floor, tub, water, bench, otherBench, puddle, cabinet);
  const candleSet = new Candles();
  scene.add(candleSet.group);
  scene.updateMatrixWorld(true);

  const camera = makeCamera();
  const movables = [bench, otherBench, puddle, ...candleSet.movables, cabinet];
  const placer = new DecorPlacer(
    movables.map((obj) => ({ obj, floorOnly: obj === puddle })),
    camera,
  );
  placer.setSurfaces([floor, tub, water, ...movables]);
  const indexOf = (obj) => placer.items.findIndex((item) => item.obj === obj);
  return { scene, camera, placer, bench, otherBench, puddle, cabinet, candleSet, water, indexOf };
}

function ndcOf(camera, x, y, z) {
  const p = new Vector3(x, y, z).project(camera);
  return { x: p.x, y: p.y };
}

describe('DecorPlacer', () => {
  let room;
  beforeEach(() => {
    room = makeRoom();
  });

  const grab = (x, y, z, event = mouse) =>
    room.placer.handleDown(event, ndcOf(room.camera, x, y, z));
  const moveTo = (x, y, z) => room.placer.handleMove(ndcOf(room.camera, x, y, z));

  describe('dragging', () => {
    it('lifts a candle onto a bench and drops it to the floor off its edge', () => {
      const candle = room.candleSet.candles[4];
      room.placer.placeItemAt(room.indexOf(candle), 2.6, 2);
      expect(candle.position.y).toBeCloseTo(0, 6);

      expect(grab(2.6, 0.1, 2)).toBe(true);
      expect(room.placer.isDragging()).toBe(true);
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
      room.placer.handleUp();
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
      for (const [event, expected] of cases) {
        expect(grab(1, 0.34, 2, event)).toBe(expected);
        room.placer.handleUp();
      }
    });

    it('ignores presses on nothing and moves without a drag', () => {
      expect(grab(0, 0, -5)).toBe(false);
      moveTo(1, 0.17, 1);
      expect(room.bench.position.z).toBe(2);
      expect(room.placer.consumeShadowDirty()).toBe(false);
    });

    it('reports hovering only over decor', () => {
      expect(room.placer.handleHover(ndcOf(room.camera, 1, 0.34, 2))).toBe(true);
      expect(room.placer.hovering).toBe(true);
      expect(room.placer.handleHover(ndcOf(room.camera, 0, 0, -5))).toBe(false);
      expect(room.placer.hovering).toBe(false);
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
      expect(grab(2.5, 1.1, 2)).toBe(true);
      room.placer.updateSupport(1 / 60, 0);
      expect(candle.position.y).toBe(1);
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
    const ndc = (x, y, z) => ndcOf(camera, x, y, z);
    const candle = candleSet.candles[4];
    placer.placeItemAt(room.indexOf(candle), 1, 2.3);
    placer.placeItemAt(room.indexOf(candleSet.movables[11]), 0.6, 0.2);
    placer.placeItemAt(room.indexOf(candleSet.candles[0]), 0.6, 0.2 + 0.15);
    for (let f = 0; f < 240; f++) {
      const time = f / 60;
      if (f === 30) placer.handleDown(mouse, ndc(1, 0.3, 2.65));
      if (f > 30 && f < 40) placer.handleMove(ndc(1, 0.17, 2.65 + (f - 30) * 0.2));
      if (f === 40) placer.handleUp();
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
