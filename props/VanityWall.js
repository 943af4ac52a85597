import {
  CylinderGeometry,
  Group,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  PlaneGeometry,
  PointLight,
  SphereGeometry,
} from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { Reflector } from 'three/addons/objects/Reflector.js';
import {
  bottle,
  jug,
  makeWallMaterials,
  pottedPlant,
  soapDispenser,
  towelRoll,
  towelStack,
  vaseOfStems,
} from './shelfItems.js';
import { makeSwanGroup } from './swan.js';
import {
  MIRROR_FRAME_HEIGHT,
  MIRROR_FRAME_WIDTH,
  MIRROR_FRONT_Z,
  MIRROR_HEIGHT,
  MIRROR_WIDTH,
  MIRROR_Y,
  VANITY_PLANE_Z,
} from './vanityLayout.js';
import { SceneObject } from '../scene/SceneObject.js';

/** The back wall's plane. */
const W = VANITY_PLANE_Z;

/**
 * What stands on each shelf, left to right: [offset from the shelf's left end, kind, ...].
 * Towels are numbered 0 to 3.
 */
const SHELF_CONTENTS = {
  lowerLeft: [
    [0, 'roll', 0],
    [0.5, 'roll', 1],
    [1.1, 'stack', 2, 0.13],
    [1.1, 'stack', 3, 0.1],
  ],
  upperLeft: [
    [0, 'stack', 3, 0.12],
    [0.5, 'bottle', 'blueGlass', 0.2, 0.045],
    [0.95, 'dispenser', 'cream'],
    [1.5, 'vase'],
  ],
  lowerRight: [
    [0.35, 'jug', 'terracotta'],
    [0.95, 'bottle', 'amberGlass', 0.24, 0.055],
    [1.4, 'bottle', 'blueGlass', 0.2, 0.045],
  ],
  upperRight: [
    [0.15, 'roll', 2],
    [0.6, 'dispenser', 'cream'],
    [1.05, 'bottle', 'amberGlass', 0.22, 0.05],
    [1.55, 'plant'],
  ],
};

const shelfContents = (leftSide, row) =>
  leftSide
    ? row === 0
      ? SHELF_CONTENTS.lowerLeft
      : SHELF_CONTENTS.upperLeft
    : row === 0
      ? SHELF_CONTENTS.lowerRight
      : SHELF_CONTENTS.upperRight;

/**
 * The mirror wall with lamps, shelves and shelf items. The mirror reflects for real only
 * where a tier asks (`setMirrorReal`); the rays that pick decor ask it what they hit.
 */
export class VanityWall extends SceneObject {
  #materials = makeWallMaterials();
  #content = new Group();
  #reflector;
  #fallbackPanel;
  #mirrorHits = [];
  #stackMeshes = [];
  #stackHits = [];

  constructor() {
    super();
    this.group = new Group();
    /** Shelf boards, which decor can stand on. */
    this.surfaces = [];
    /** The shelf items, which may be dragged. */
    this.shelfMovables = [];
    /** The towel stacks a click folds into swans: { mesh, boardTop, px, pz, done }. */
    this.towelStacks = [];
    this.lampLights = [];
    /** Told of each swan as it is made, (swan group) → nothing; the floor bakes its light. */
    this.onSwanMade = null;

    // the true reflection is costly, so it is only shown at the highest quality
    this.#reflector = new Reflector(new PlaneGeometry(MIRROR_WIDTH, MIRROR_HEIGHT), {
      clipBias: 0.003,
      textureWidth: 512,
      textureHeight: 512,
      color: 0xffffff,
    });
    this.#reflector.position.set(0, MIRROR_Y, MIRROR_FRONT_Z);
    const frame = new Mesh(
      new RoundedBoxGeometry(MIRROR_FRAME_WIDTH, MIRROR_FRAME_HEIGHT, 0.08, 2, 0.03),
      this.#materials.brass,
    );
    frame.position.set(0, MIRROR_Y, W - 0.01);
    this.#fallbackPanel = new Mesh(
      new PlaneGeometry(MIRROR_WIDTH, MIRROR_HEIGHT),
      new MeshStandardMaterial({
        color: 0x36414c,
        metalness: 0.95,
        roughness: 0.32,
        envMapIntensity: 1.3,
      }),
    );
    this.#fallbackPanel.position.set(0, MIRROR_Y, W + 0.045);
    this.group.add(this.#reflector, frame, this.#fallbackPanel, this.#content);

    this.#addShelf(-3.7, 0.62, 0.12, true, 0);
    this.#addShelf(-3.7, 1.4, -0.08, true, 1);
    this.#addShelf(3.7, 0.62, 0.12, false, 0);
    this.#addShelf(3.7, 1.4, -0.08, false, 1);
    this.#addWallLamp(-2.45);
    this.#addWallLamp(2.45);
    this.setMirrorReal(false);
  }

  #addShelfItem(entry, x, bt, zb) {
    const materials = this.#materials;
    const [, kind] = entry;
    let holder;
    if (kind === 'roll') {
      holder = towelRoll(materials.towels[entry[2]]);
      holder.position.set(x, bt + 0.13, zb + 0.02);
    } else if (kind === 'stack') {
      const h = entry[3];
      const stack = towelStack(materials.towels[entry[2]], h);
      holder = stack.holder;
      holder.position.set(x, bt + h / 2, zb);
      this.towelStacks.push({ mesh: stack.mesh, boardTop: bt, px: x, pz: zb, done: false });
    } else {
      if (kind === 'bottle') holder = bottle(materials[entry[2]], entry[3], entry[4], materials);
      else if (kind === 'dispenser') holder = soapDispenser(materials[entry[2]], materials);
      else if (kind === 'jug') holder = jug(materials[entry[2]]);
      else if (kind === 'vase') holder = vaseOfStems(materials);
      else holder = pottedPlant(materials);
      holder.position.set(x, bt, zb);
    }
    this.#content.add(holder);
    this.shelfMovables.push(holder);
  }

  #addShelf(x, boardY, zOffset, leftSide, row) {
    const materials = this.#materials;
    const zb = W + 0.22 + zOffset;
    const bt = boardY + 0.035;
    const board = new Mesh(new RoundedBoxGeometry(2.1, 0.07, 0.4, 2, 0.02), materials.wood);
    board.position.set(x, boardY, zb);
    this.#content.add(board);
    this.surfaces.push(board);
    for (const side of [-1, 1]) {
      const bracket = new Mesh(
        new RoundedBoxGeometry(0.06, 0.3, 0.32, 2, 0.015),
        materials.darkWood,
      );
      bracket.position.set(x + side * 0.82, boardY - 0.17, zb - 0.06);
      this.#content.add(bracket);
    }
    const x0 = x - 0.86;
    for (const entry of shelfContents(leftSide, row)) {
      this.#addShelfItem(entry, x0 + entry[0], bt, zb);
    }
  }

  #addWallLamp(x) {
    const brass = this.#materials.brass;
    const plate = new Mesh(new CylinderGeometry(0.09, 0.11, 0.03, 12), brass);
    plate.position.set(x, 1.42, W + 0.03);
    plate.rotation.x = Math.PI / 2;
    const arm = new Mesh(new CylinderGeometry(0.015, 0.015, 0.22, 8), brass);
    arm.position.set(x, 1.42, W + 0.13);
    arm.rotation.x = Math.PI / 2;
    const holder = new Mesh(new CylinderGeometry(0.05, 0.04, 0.06, 12), brass);
    holder.position.set(x, 1.44, W + 0.25);
    const bulb = new Mesh(
      new SphereGeometry(0.042, 8, 8),
      new MeshBasicMaterial({ color: 0xffdf9e }),
    );
    bulb.scale.y = 1.9;
    bulb.position.set(x, 1.51, W + 0.25);
    const light = new PointLight(0xffc87a, 3.2, 4.5, 2);
    light.position.set(x, 1.53, W + 0.35);
    this.#content.add(plate, arm, holder, bulb, light);
    this.lampLights.push(light);
  }

  setMirrorReal(real) {
    this.#reflector.visible = real === true;
    this.#fallbackPanel.visible = real !== true;
  }

  /** How far along the ray the mirror is, or null where the ray misses it. */
  hitMirrorDistance(raycaster) {
    // both surfaces are tested whichever is shown: the answer must not depend on quality
    const hits = this.#mirrorHits;
    hits.length = 0;
    raycaster.intersectObject(this.#reflector, false, hits);
    raycaster.intersectObject(this.#fallbackPanel, false, hits);
    let nearest = null;
    for (const hit of hits) if (nearest === null || hit.distance < nearest) nearest = hit.distance;
    hits.length = 0;
    return nearest;
  }

  /** The nearest towel stack still to fold the ray hits, as { distance, index }, or null. */
  hitTowelStack(raycaster) {
    const meshes = this.#stackMeshes;
    const hits = this.#stackHits;
    meshes.length = 0;
    for (const stack of this.towelStacks) if (!stack.done) meshes.push(stack.mesh);
    hits.length = 0;
    raycaster.intersectObjects(meshes, false, hits);
    const hit = hits[0];
    hits.length = 0;
    if (!hit) return null;
    return {
      distance: hit.distance,
      index: this.towelStacks.findIndex((stack) => stack.mesh === hit.object),
    };
  }

  /** Folds towel stack `index` into a swan where it stood; a folded stack stays a swan. */
  makeSwan(index) {
    const stack = this.towelStacks[index];
    if (!stack || stack.done) return;
    stack.done = true;
    stack.mesh.removeFromParent();
    // its cloth is shared with the other towels; only its own shape goes
    stack.mesh.geometry.dispose();
    const swan = makeSwanGroup(stack.px, stack.boardTop, stack.pz);
    this.#content.add(swan);
    this.onSwanMade?.(swan);
  }
}
