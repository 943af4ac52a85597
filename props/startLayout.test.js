// Every piece of decor at its start place, in the real scene: nothing stands inside
// anything else, and everything rests on what carries it.
import { Box3, Raycaster, Scene, Vector3 } from 'three';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { TUB_RADIUS, WATER_BASE_Y, WATER_DEPTH } from '../scene/constants.js';
import { TubMesh } from '../scene/TubMesh.js';
import { Room } from '../scene/Room.js';
import { WaterSurface } from '../scene/WaterSurface.js';
import { ControlPods } from './ControlPods.js';
import { Candles } from './Candles.js';
import { VanityWall } from './VanityWall.js';

/** Boxes may touch; they overlap when they share more than this along every axis. */
const OVERLAP = 0.001;
/** A base counts as resting when it lies this close to the surface below it. */
const REST_TOLERANCE = 0.01;
/** Parts thinner than this (labels, mirror panes) are decals and stand in nobody's way. */
const FLAT = 0.01;
/** The vertices within this of an item's lowest point make up the base it stands on. */
const BASE_SLICE = 0.003;

/** Reads the five controls as the pods need them; nothing is written at start. */
function stillTub() {
  const values = { bubbles: 0.6, heat: 0.55, lights: 0.12, jets: 0.4, drain: 1 };
  return { ...values, value: (key) => values[key], set() {}, beginGesture() {}, endGesture() {} };
}

/** The scene in the page's order, with every draggable item named after what it is. */
function buildStartScene() {
  const scene = new Scene();
  scene.add(new TubMesh().group);
  const water = new WaterSurface(TUB_RADIUS + 0.06, WATER_BASE_Y, WATER_DEPTH);
  water.setLevel(1);
  scene.add(water.mesh);
  scene.add(new ControlPods(stillTub(), { click() {} }).group);
  const candles = new Candles();
  const wall = new VanityWall();
  const room = new Room();
  scene.add(candles.group, wall.group, room.group);
  scene.updateMatrixWorld(true);
  const items = [
    ...room.benches.map((obj, i) => ({ name: `bench ${i + 1}`, obj })),
    ...candles.candles.map((obj, i) => ({ name: `candle ${i + 1}`, obj })),
    { name: 'duck', obj: candles.movables.at(-1) },
    ...wall.shelfMovables.map((obj, i) => ({ name: `shelf item ${i + 1}`, obj })),
  ];
  // the lower left shelf's two towel stacks share one spot on purpose: the inner one shows
  // once the outer one is folded into a swan
  const nested = [wall.towelStacks[0].mesh.parent, wall.towelStacks[1].mesh.parent];
  return { scene, items, nested };
}

/** Meshes that are there to be seen: no pick spheres, hit proxies or water. */
function isSolid(object) {
  const flags = object.userData;
  return (
    object.isMesh &&
    flags.hitProxy !== true &&
    flags.noPlace !== true &&
    flags.isWaterSurface !== true &&
    object.material.colorWrite !== false
  );
}

function boxOf(mesh) {
  if (mesh.geometry.boundingBox === null) mesh.geometry.computeBoundingBox();
  return mesh.geometry.boundingBox.clone().applyMatrix4(mesh.matrixWorld);
}

const isFlat = (box) => Math.min(...box.getSize(new Vector3()).toArray()) < FLAT;

function overlap(a, b) {
  return ['x', 'y', 'z'].every(
    (axis) => Math.min(a.max[axis], b.max[axis]) - Math.max(a.min[axis], b.min[axis]) > OVERLAP,
  );
}

/** The x and z extent of an item's lowest vertices, and their height. */
function baseOf(parts) {
  const corner = new Vector3();
  const points = [];
  for (const part of parts) {
    const position = part.geometry.attributes.position;
    for (let k = 0; k < position.count; k++) {
      points.push(corner.fromBufferAttribute(position, k).applyMatrix4(part.matrixWorld).clone());
    }
  }
  const y = Math.min(...points.map((p) => p.y));
  const low = points.filter((p) => p.y <= y + BASE_SLICE);
  const xs = low.map((p) => p.x);
  const zs = low.map((p) => p.z);
  return {
    y,
    minX: Math.min(...xs),
    maxX: Math.max(...xs),
    minZ: Math.min(...zs),
    maxZ: Math.max(...zs),
  };
}

describe('decor at its start places', () => {
  let layout;
  beforeAll(() => {
    vi.stubGlobal('window', { innerWidth: 1280, innerHeight: 800 });
    const { scene, items, nested } = buildStartScene();
    const solids = [];
    scene.traverse((object) => {
      if (isSolid(object)) solids.push(object);
    });
    const ownerOf = new Map();
    for (const item of items) {
      item.parts = [];
      item.obj.traverse((part) => {
        if (!isSolid(part)) return;
        item.parts.push(part);
        ownerOf.set(part, item);
      });
      item.box = item.parts.reduce((box, part) => box.union(boxOf(part)), new Box3());
    }
    const fixed = solids.filter((mesh) => !ownerOf.has(mesh));
    layout = { items, nested, solids, fixed };
  });
  afterAll(() => vi.unstubAllGlobals());

  /**
   * Drops rays onto the item's base at its centre and at the ends of its width and depth;
   * answers how far above each surface hit the base lies, and the objects it stands on.
   */
  function restOf(item) {
    const base = baseOf(item.parts);
    const cx = (base.minX + base.maxX) / 2;
    const cz = (base.minZ + base.maxZ) / 2;
    const inset = 0.005; // the very rim of a rounded base
    const spots = [
      [cx, cz],
      [Math.min(cx, base.minX + inset), cz],
      [Math.max(cx, base.maxX - inset), cz],
      [cx, Math.min(cz, base.minZ + inset)],
      [cx, Math.max(cz, base.maxZ - inset)],
    ];
    const others = layout.solids.filter((mesh) => !item.parts.includes(mesh));
    const ray = new Raycaster();
    const down = new Vector3(0, -1, 0);
    const supports = new Set();
    const gaps = spots.map(([x, z]) => {
      ray.set(new Vector3(x, base.y + 0.05, z), down);
      const [hit] = ray.intersectObjects(others, false);
      if (!hit) return Infinity;
      // a carrier's top is level with the base; a part whose flank is hit stands beside it
      if (Math.abs(boxOf(hit.object).max.y - base.y) <= 2 * REST_TOLERANCE)
        supports.add(hit.object);
      return base.y - hit.point.y;
    });
    return { gaps, supports };
  }

  it('stands every item clear of every other item and of the fixed scenery', () => {
    const clashes = [];
    for (const item of layout.items) {
      const { supports } = restOf(item);
      for (const other of layout.items) {
        if (other === item || other.parts.some((part) => supports.has(part))) continue;
        if (layout.nested.includes(item.obj) && layout.nested.includes(other.obj)) continue;
        if (overlap(item.box, other.box)) clashes.push(`${item.name} in ${other.name}`);
      }
      for (const mesh of layout.fixed) {
        const box = boxOf(mesh);
        if (supports.has(mesh) || isFlat(box)) continue;
        if (overlap(item.box, box)) clashes.push(`${item.name} in a ${mesh.geometry.type}`);
      }
    }
    expect(clashes).toEqual([]);
  });

  it('rests every item on its support, across its whole base', () => {
    const adrift = [];
    for (const item of layout.items) {
      const { gaps } = restOf(item);
      if (gaps.some((gap) => Math.abs(gap) > REST_TOLERANCE)) {
        adrift.push(`${item.name}: ${gaps.map((gap) => gap.toFixed(3)).join(' ')}`);
      }
    }
    expect(adrift).toEqual([]);
  });
});
