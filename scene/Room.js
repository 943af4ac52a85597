import {
  BufferAttribute,
  BufferGeometry,
  Group,
  Mesh,
  MeshBasicMaterial,
  PlaneGeometry,
} from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { BACK_WALL_Z, SIDE_WALL_X } from './constants.js';
import { makeGridTexture, makePlankTexture, tiledMaterial } from './textures.js';
import { SceneObject } from './SceneObject.js';

const RIM_STEPS = 48;
/** Segments across the floor and along each wall, and up a wall. */
const FLOOR_SEGMENTS = 96;
const WALL_ROWS = 33;

const WALLS = [
  { rotationY: 0, x: 0, z: BACK_WALL_Z },
  { rotationY: Math.PI / 2, x: -SIDE_WALL_X, z: 0 },
  { rotationY: -Math.PI / 2, x: SIDE_WALL_X, z: 0 },
];

const BENCHES = [
  { x: -4.35, z: -2.1, yaw: 0.21 },
  { x: 4.55, z: -1.85, yaw: -0.31 },
];

const PUDDLES = [
  { cx: 2.6, cz: -2.6, radius: 0.75, sx: 1.35 },
  { cx: -1.85, cz: 2.5, radius: 0.5, sx: 1 },
  { cx: 4.6, cz: 2.8, radius: 0.45, sx: 0.8 },
  { cx: -3.4, cz: 1.2, radius: 0.6, sx: 1.1 },
  { cx: 5.2, cz: 0.4, radius: 0.4, sx: 0.7 },
];

/** Radial wobble of a puddle's rim at angle theta (1 ± at most 0.35 with the drawn amplitudes). */
export function puddleWobble(a, phase, theta) {
  return (
    1 +
    a[0] * Math.sin(theta + phase[0]) +
    a[1] * Math.sin(2 * theta + phase[1]) +
    a[2] * Math.sin(3 * theta + phase[2])
  );
}

/**
 * A flat, wobbly puddle outline of base radius R as an upward-facing fan: a centre vertex and
 * 49 rim vertices (the last repeats the first to close the loop), 48 triangles.
 */
export function makePuddleOutline(radius) {
  const phase = [
    Math.random() * 2 * Math.PI,
    Math.random() * 2 * Math.PI,
    Math.random() * 2 * Math.PI,
  ];
  const a = [0.09 + Math.random() * 0.08, 0.05 + Math.random() * 0.06, 0.03 + Math.random() * 0.04];
  const positions = new Float32Array((RIM_STEPS + 2) * 3);
  const normals = new Float32Array((RIM_STEPS + 2) * 3);
  for (let u = 0; u <= RIM_STEPS; u++) {
    const theta = (u * 2 * Math.PI) / RIM_STEPS;
    const r = radius * puddleWobble(a, phase, theta);
    positions[(u + 1) * 3] = r * Math.cos(theta);
    positions[(u + 1) * 3 + 2] = r * Math.sin(theta);
  }
  for (let v = 0; v < RIM_STEPS + 2; v++) normals[v * 3 + 1] = 1;
  const index = [];
  // (0, u + 1, u) winds counter-clockwise seen from above, so the front faces point up.
  for (let u = 1; u <= RIM_STEPS; u++) index.push(0, u + 1, u);
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new BufferAttribute(positions, 3));
  geometry.setAttribute('normal', new BufferAttribute(normals, 3));
  geometry.setIndex(index);
  return { geometry, wobble: { a, phase } };
}

function buildFloor() {
  const material = tiledMaterial(makeGridTexture(256, 4, '#26221e', '#171412'), [6, 6], {
    roughness: 1,
    metalness: 0,
    envMapIntensity: 0.15,
  });
  // vertices about a quarter apart, so light baked into them shows a candle's patch
  const floor = new Mesh(new PlaneGeometry(26, 26, FLOOR_SEGMENTS, FLOOR_SEGMENTS), material);
  floor.rotation.x = -Math.PI / 2;
  floor.receiveShadow = true;
  return floor;
}

function buildWalls() {
  const material = tiledMaterial(makeGridTexture(256, 8, '#1a2029', '#12161d'), [5, 3], {
    roughness: 0.85,
    metalness: 0,
    envMapIntensity: 0.2,
  });
  return WALLS.map(({ rotationY, x, z }) => {
    const wall = new Mesh(new PlaneGeometry(26, 9, FLOOR_SEGMENTS, WALL_ROWS), material);
    wall.rotation.y = rotationY;
    wall.position.set(x, 4.5, z);
    return wall;
  });
}

function buildBenches() {
  const material = tiledMaterial(makePlankTexture(), [2, 1], { roughness: 0.72 });
  return BENCHES.map(({ x, z, yaw }) => {
    const bench = new Mesh(new RoundedBoxGeometry(0.62, 0.34, 1.5, 3, 0.06), material);
    bench.position.set(x, 0.17, z);
    bench.rotation.y = yaw;
    bench.castShadow = true;
    bench.receiveShadow = true;
    return bench;
  });
}

/** The room: floor, three walls, two benches and five invisible, draggable puddle outlines. */
export class Room extends SceneObject {
  constructor() {
    super();
    this.group = new Group();
    this.floor = buildFloor();
    this.group.add(this.floor, ...buildWalls());

    this.benches = buildBenches();
    /** What may be dragged: the benches, then the puddles. */
    this.movables = [...this.benches];
    this.group.add(...this.benches);

    // Never seen, yet still hit by ray picking: the film draws the wet patches.
    const hidden = new MeshBasicMaterial({ colorWrite: false, depthWrite: false });
    this.puddles = [];
    this.puddleParams = [];
    for (const { cx, cz, radius, sx } of PUDDLES) {
      const { geometry, wobble } = makePuddleOutline(radius);
      const puddle = new Mesh(geometry, hidden);
      puddle.position.set(cx, 0.012, cz);
      puddle.scale.set(sx, 1, 1);
      this.group.add(puddle);
      this.puddles.push(puddle);
      this.movables.push(puddle);
      this.puddleParams.push({ cx, cz, radius, sx, a: wobble.a, phase: wobble.phase });
    }
  }
}
