import { afterEach, describe, expect, it, vi } from 'vitest';
import { Raycaster, Scene, Triangle, Vector3 } from 'three';
import { Room, makePuddleOutline, puddleWobble } from './Room.js';

afterEach(() => vi.restoreAllMocks());

function vertex(geometry, i) {
  return new Vector3().fromBufferAttribute(geometry.attributes.position, i);
}

describe('makePuddleOutline', () => {
  it('is a closed fan of 50 vertices and 48 triangles, all facing up', () => {
    const { geometry } = makePuddleOutline(0.6);
    expect(geometry.attributes.position.count).toBe(50);
    const index = geometry.index.array;
    expect(index).toHaveLength(48 * 3);
    const normal = new Vector3();
    for (let t = 0; t < 48; t++) {
      const tri = new Triangle(
        vertex(geometry, index[3 * t]),
        vertex(geometry, index[3 * t + 1]),
        vertex(geometry, index[3 * t + 2]),
      );
      tri.getNormal(normal);
      expect(normal.y).toBeCloseTo(1, 6);
    }
    expect(vertex(geometry, 49).distanceTo(vertex(geometry, 1))).toBeLessThan(1e-6);
    expect(vertex(geometry, 0).length()).toBe(0);
    for (let v = 0; v < 50; v++) expect(geometry.attributes.normal.getY(v)).toBe(1);
  });

  it.each([0, 0.25, 0.5, 0.75, 0.9999])(
    'keeps its wobble within [0.65, 1.35] (rand %f)',
    (rand) => {
      vi.spyOn(Math, 'random').mockReturnValue(rand);
      const { geometry, wobble } = makePuddleOutline(0.5);
      for (let v = 1; v < 50; v++) {
        const k = vertex(geometry, v).length() / 0.5;
        expect(k).toBeGreaterThanOrEqual(0.65);
        expect(k).toBeLessThanOrEqual(1.35);
        const theta = ((v - 1) * 2 * Math.PI) / 48;
        expect(k).toBeCloseTo(puddleWobble(wobble.a, wobble.phase, theta), 5);
      }
    },
  );

  it('draws phases first, then amplitudes within their ranges', () => {
    const draws = [0.1, 0.2, 0.3, 0, 0.5, 1 - 1e-12];
    vi.spyOn(Math, 'random').mockImplementation(() => draws.shift());
    const { wobble } = makePuddleOutline(1);
    expect(wobble.phase.map((p) => p / (2 * Math.PI))).toEqual(
      [0.1, 0.2, 0.3].map((x) => expect.closeTo(x, 12)),
    );
    expect(wobble.a[0]).toBeCloseTo(0.09, 12);
    expect(wobble.a[1]).toBeCloseTo(0.08, 12);
    expect(wobble.a[2]).toBeCloseTo(0.07, 9);
  });
});

describe('Room', () => {
  const scene = new Scene();
  const room = new Room();
  scene.add(room.group);
  scene.updateMatrixWorld(true);

  it('lists benches then puddles as movables and holds everything for the scene', () => {
    expect(room.movables).toEqual([...room.benches, ...room.puddles]);
    expect(room.benches).toHaveLength(2);
    expect(room.puddles).toHaveLength(5);
    for (const obj of [room.floor, ...room.movables]) expect(obj.parent).toBe(room.group);
    // floor, three walls, two benches, five puddles
    expect(room.group.children).toHaveLength(11);
    expect(room.benches[0].material).toBe(room.benches[1].material);
    expect(room.benches[0].geometry).not.toBe(room.benches[1].geometry);
  });

  it.each([
    [0, 2.6, -2.6, 0.75, 1.35],
    [1, -1.85, 2.5, 0.5, 1],
    [2, 4.6, 2.8, 0.45, 0.8],
    [3, -3.4, 1.2, 0.6, 1.1],
    [4, 5.2, 0.4, 0.4, 0.7],
  ])(
    'puts puddle %i at (%f, %f) with radius %f stretched %f along x only',
    (i, cx, cz, radius, sx) => {
      const puddle = room.puddles[i];
      expect(puddle.position.toArray()).toEqual([cx, 0.012, cz]);
      expect(puddle.scale.toArray()).toEqual([sx, 1, 1]);
      expect(room.puddleParams[i]).toMatchObject({ cx, cz, radius, sx });
      expect(room.puddleParams[i].a).toHaveLength(3);
      expect(room.puddleParams[i].phase).toHaveLength(3);
    },
  );

  it('hides the puddles from view yet lets a ray from above pick them', () => {
    const puddle = room.puddles[0];
    expect(puddle.material.colorWrite).toBe(false);
    expect(puddle.material.depthWrite).toBe(false);
    const ray = new Raycaster(new Vector3(2.75, 5, -2.5), new Vector3(0, -1, 0));
    const hits = ray.intersectObjects(room.puddles);
    expect(hits.map((h) => h.object)).toEqual([puddle]);
    expect(hits[0].point.y).toBeCloseTo(0.012, 6);
  });

  it.each([
    [1, new Vector3(0, 0, 1), new Vector3(0, 4.5, -6.5)],
    [2, new Vector3(1, 0, 0), new Vector3(-7.5, 4.5, 0)],
    [3, new Vector3(-1, 0, 0), new Vector3(7.5, 4.5, 0)],
  ])('stands wall %i facing into the room', (child, facing, position) => {
    const wall = room.group.children[child];
    const normal = new Vector3(0, 0, 1).applyQuaternion(wall.quaternion);
    expect(normal.distanceTo(facing)).toBeLessThan(1e-9);
    expect(wall.position.equals(position)).toBe(true);
  });

  it('lays the floor flat, facing up', () => {
    const up = new Vector3(0, 0, 1).applyQuaternion(room.floor.quaternion);
    expect(up.y).toBeCloseTo(1, 12);
    expect(room.floor.receiveShadow).toBe(true);
  });
});
