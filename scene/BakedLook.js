// The software floor's look of the opaque surfaces: each (room, tub, deck, steps, benches,
// shelves and their contents, pods, candles, duck) is lit once, on the CPU, by every light
// of the scene, and then drawn by one cheap program (scene/bakedMaterial.js) whose
// uniforms the frame sets.
//
// Kept current without a freeze: a candle that moves, goes out or relights changes only
// the candle sum of the vertices it reaches; a surface that moves (a dragged bench or
// candle, a leaning stick, a turning knob, the duck on the water) is baked again alone, a
// few hundred vertices; the key light's shadow is cast again once dragged decor has come
// to rest. What moves on its own (`userData.movesOnItsOwn`) casts no baked shadow, so
// that it never has the shadow cast again.
import { BufferAttribute, BufferGeometry, Color, Matrix3, Matrix4, Vector3 } from 'three';
import {
  FIXED_SIZE,
  NIGHT_SIZE,
  PARTY_SIZE,
  TERMS_SIZE,
  bakeKey,
  bakeSurface,
  castTriangle,
  clearShadowMap,
  createShadowMap,
  moveCandle,
} from './bakeRules.js';
import { bakedCopy, createBakedTextures, createFrameUniforms } from './bakedMaterial.js';
import { disposeMaterial } from './dispose.js';
import { takesPlainLook } from './PlainMaterials.js';

/** The key light's shadow camera reaches this far each way of its axis. */
const SHADOW_HALF_SIZE = 5;
/** Cells a side of the baked shadow: 4 cm each, finer than the floor's vertices. */
const SHADOW_RESOLUTION = 256;
/**
 * Shapes smaller than this (benches, pods, steps, shelves and what stands on them) are
 * split finer for the bake, down to edges of FINEST_EDGE; the room and the tub have fine
 * enough vertices of their own.
 */
const SMALL_SHAPE = 1.6;
const FINEST_EDGE = 0.2;
/** Frames without a move before the shadow is cast again. */
const SHADOW_SETTLE_FRAMES = 12;
/**
 * The environment's light from straight above and from below, as "high" shows it (its
 * room of lamps at the scene's intensity), matched by eye and by the pictures' mean.
 */
const ENV_SKY = [0.95, 0.85, 0.75];
const ENV_GROUND = [0.1, 0.09, 0.08];
/** How strongly metal shows the painted reflection. */
const SHEEN_STRENGTH = 0.3;
/** The candles' light colour. */
const CANDLE_COLOR = new Color(0xffa050);
/** A candle counts as moved when its light moved further than this. */
const CANDLE_MOVE = 1e-3;

const scratch = new Vector3();
const normalMatrix = new Matrix3();

function movesOnItsOwn(object) {
  for (let o = object; o; o = o.parent) if (o.userData.movesOnItsOwn) return true;
  return false;
}

/**
 * A copy of `geometry` whose upward-facing triangles (what a candle can stand on) are
 * split, longest edge first at its middle, until no edge is longer than `maxEdge`: a
 * bench's or a shelf's flat top is otherwise one pair of triangles, too coarse to carry a
 * candle's patch. New vertices are shared by the triangles that meet there and take the
 * middle of each attribute (normals renormalised).
 */
export function refined(geometry, maxEdge, upward = 0.3) {
  const source = geometry.index
    ? geometry
    : geometry.clone().setIndex([...Array(geometry.attributes.position.count).keys()]);
  const names = Object.keys(source.attributes);
  const values = names.map((name) => Array.from(source.attributes[name].array));
  const sizes = names.map((name) => source.attributes[name].itemSize);
  const position = values[names.indexOf('position')];
  const normalAt = names.indexOf('normal');
  const middles = new Map();
  const lengthSq = (a, b) =>
    (position[a * 3] - position[b * 3]) ** 2 +
    (position[a * 3 + 1] - position[b * 3 + 1]) ** 2 +
    (position[a * 3 + 2] - position[b * 3 + 2]) ** 2;
  const middle = (a, b) => {
    const key = a < b ? `${a},${b}` : `${b},${a}`;
    if (middles.has(key)) return middles.get(key);
    const m = position.length / 3;
    values.forEach((array, k) => {
      const size = sizes[k];
      for (let c = 0; c < size; c++) array.push((array[a * size + c] + array[b * size + c]) / 2);
      if (k === normalAt) {
        const o = m * 3;
        const length = Math.hypot(array[o], array[o + 1], array[o + 2]) || 1;
        for (let c = 0; c < 3; c++) array[o + c] /= length;
      }
    });
    middles.set(key, m);
    return m;
  };
  const limit = maxEdge * maxEdge;
  const facesUp = (a, b, c) => {
    const [ax, ay, az] = [position[a * 3], position[a * 3 + 1], position[a * 3 + 2]];
    const [ux, uy, uz] = [position[b * 3] - ax, position[b * 3 + 1] - ay, position[b * 3 + 2] - az];
    const [vx, vy, vz] = [position[c * 3] - ax, position[c * 3 + 1] - ay, position[c * 3 + 2] - az];
    const [nx, ny, nz] = [uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx];
    return ny > upward * Math.hypot(nx, ny, nz);
  };
  let triangles = Array.from(source.index.array);
  for (let split = true; split;) {
    split = false;
    const next = [];
    for (let t = 0; t < triangles.length; t += 3) {
      let [a, b, c] = [triangles[t], triangles[t + 1], triangles[t + 2]];
      const ab = lengthSq(a, b);
      const bc = lengthSq(b, c);
      const ca = lengthSq(c, a);
      const longest = Math.max(ab, bc, ca);
      if (longest <= limit || !facesUp(a, b, c)) {
        next.push(a, b, c);
        continue;
      }
      // turn the triangle so that its longest edge is a → b, keeping its winding
      if (longest === bc) [a, b, c] = [b, c, a];
      else if (longest === ca) [a, b, c] = [c, a, b];
      const m = middle(a, b);
      next.push(a, m, c, m, b, c);
      split = true;
    }
    triangles = next;
  }
  const result = new BufferGeometry();
  names.forEach((name, k) => {
    const Kind = source.attributes[name].array.constructor;
    result.setAttribute(name, new BufferAttribute(new Kind(values[k]), sizes[k]));
  });
  result.setIndex(triangles);
  return result;
}

/** A copy of a shape seen from behind that faces the other way: winding and normals turned. */
function turnedAround(geometry) {
  const turned = geometry.clone();
  const index = turned.index;
  for (let i = 0; i + 2 < index.count; i += 3) {
    const b = index.getX(i + 1);
    index.setX(i + 1, index.getX(i + 2));
    index.setX(i + 2, b);
  }
  const normal = turned.attributes.normal;
  for (let i = 0; i < normal.array.length; i++) normal.array[i] = -normal.array[i];
  return turned;
}

function pointOf(light, into = {}) {
  light.updateWorldMatrix(true, false);
  scratch.setFromMatrixPosition(light.matrixWorld);
  into.x = scratch.x;
  into.y = scratch.y;
  into.z = scratch.z;
  into.distance = light.distance;
  into.decay = light.decay;
  return into;
}

function coloured(light, intensity = light.intensity) {
  const point = pointOf(light);
  point.color = [light.color.r * intensity, light.color.g * intensity, light.color.b * intensity];
  return point;
}

function setScaled(vector, color, intensity) {
  vector.set(color.r * intensity, color.g * intensity, color.b * intensity);
}

export class BakedLook {
  /**
   * @param root    what to look through for surfaces to bake
   * @param lights  the scene's lights (scene/lights.js)
   * @param flames  the candles' flames: { light (with `base`), lit }
   * @param candles the candle set, whose `level` is the flames' shared flicker
   * @param fixedLights point lights that never change (the wall lamps)
   * @param nightDome   its `orbLights` at full fade and its `fade`
   */
  constructor({ root, lights, flames, candles, fixedLights = [], nightDome = null }) {
    this.lights = lights;
    this.#specularLights = [lights.warmLight, lights.coolLight, lights.rimLight];
    this.flames = flames;
    this.candles = candles;
    this.fixedLights = fixedLights;
    this.nightDome = nightDome;
    this.frameUniforms = createFrameUniforms();
    this.textures = createBakedTextures();
    this.isBaked = false;
    this.baked = false;
    /** How long the first bake took, in milliseconds. */
    this.bakeMs = 0;
    this.entries = [];
    this.materials = [];
    this.meshes = [];
    this.#copies = new Map();
    this.#shapes = new Set();
    this.adopt(root);
    this.shadow = createShadowMap([0, 1, 0], SHADOW_HALF_SIZE, SHADOW_RESOLUTION);
    this.shadowStale = false;
    this.quietFrames = 0;
    this.table = null;
  }

  #copies;
  #shapes;

  /**
   * Takes the opaque standard surfaces under `root` into the bake (a swan folded later
   * too); at the floor they are baked and shown baked at once.
   */
  adopt(root) {
    const added = [];
    root.traverse((mesh) => {
      if (!mesh.isMesh || Array.isArray(mesh.material) || !takesPlainLook(mesh.material)) return;
      if (this.meshes.includes(mesh)) return;
      // each baked surface carries its own light, so a shape shared by several gets copies
      if (this.#shapes.has(mesh.geometry)) mesh.geometry = mesh.geometry.clone();
      this.#shapes.add(mesh.geometry);
      const rich = mesh.material;
      if (!this.#copies.has(rich)) {
        const copy = bakedCopy(rich, this.frameUniforms, this.textures, SHEEN_STRENGTH);
        this.#copies.set(rich, copy);
        this.materials.push(copy);
      }
      // drawn from the front only, which one program serves for every surface
      const richShape = mesh.geometry;
      let shape = mesh.userData.seenFromBehind ? turnedAround(richShape) : richShape;
      if (!richShape.boundingSphere) richShape.computeBoundingSphere();
      if (richShape.boundingSphere.radius < SMALL_SHAPE) shape = refined(shape, FINEST_EDGE);
      const entry = {
        mesh,
        rich,
        plain: this.#copies.get(rich),
        richShape,
        shape,
        matrix: new Matrix4(),
        casts: mesh.castShadow && !movesOnItsOwn(mesh),
      };
      this.entries.push(entry);
      this.meshes.push(mesh);
      added.push(entry);
    });
    if (this.baked) for (const entry of added) this.#bakeEntry(entry);
    if (this.isBaked) for (const entry of added) this.#show(entry, true);
  }

  #show(entry, baked) {
    entry.mesh.material = baked ? entry.plain : entry.rich;
    entry.mesh.geometry = baked ? entry.shape : entry.richShape;
  }

  /** Draws the baked surfaces with their cheap program (true) or their own (false). */
  setBaked(on) {
    if (on && !this.baked) this.bake();
    this.isBaked = on;
    for (const entry of this.entries) this.#show(entry, on);
  }

  /** Lights every surface once with the whole light set. */
  bake() {
    const start = performance.now();
    this.table = this.#lightTable();
    this.#castShadow();
    for (const entry of this.entries) this.#bakeEntry(entry);
    this.baked = true;
    this.bakeMs = performance.now() - start;
  }

  #lightTable() {
    const { keyLight, warmLight, coolLight, amberLight, rimLight, ambientLight } = this.lights;
    const { partyLightA, partyLightB } = this.lights;
    keyLight.updateWorldMatrix(true, false);
    keyLight.target.updateWorldMatrix(true, false);
    const toLight = new Vector3()
      .setFromMatrixPosition(keyLight.matrixWorld)
      .sub(scratch.setFromMatrixPosition(keyLight.target.matrixWorld))
      .normalize();
    this.shadow = createShadowMap(toLight.toArray(), SHADOW_HALF_SIZE, SHADOW_RESOLUTION);
    const ambient = ambientLight.color;
    const a = ambientLight.intensity;
    const orbs = this.nightDome?.orbLights ?? [];
    return {
      key: { toLight: toLight.toArray(), shadow: this.shadow },
      warm: pointOf(warmLight),
      cool: pointOf(coolLight),
      partyA: pointOf(partyLightA),
      partyB: pointOf(partyLightB),
      candles: this.flames.map((flame) => this.#candleNow(flame, {})),
      fixed: [amberLight, rimLight, ...this.fixedLights].map((light) => coloured(light)),
      ambient: [ambient.r * a, ambient.g * a, ambient.b * a],
      // the orbs at full fade; the frame scales them by the dome's fade
      night: orbs.map((light, i) => coloured(light, 30 + 10 * i)),
    };
  }

  #candleNow(flame, into) {
    pointOf(flame.light, into);
    into.intensity = flame.lit ? flame.light.base : 0;
    return into;
  }

  /** Fills the shadow map from every surface that casts a shadow, where it stands now. */
  #castShadow() {
    const map = this.shadow;
    clearShadowMap(map);
    for (const entry of this.entries) {
      const { mesh } = entry;
      if (!entry.casts || !mesh.visible) continue;
      mesh.updateWorldMatrix(true, false);
      const position = entry.shape.attributes.position;
      const index = entry.shape.index;
      const count = index ? index.count : position.count;
      const e = mesh.matrixWorld.elements;
      const world = (k, out, o) => {
        const x = position.getX(k);
        const y = position.getY(k);
        const z = position.getZ(k);
        out[o] = e[0] * x + e[4] * y + e[8] * z + e[12];
        out[o + 1] = e[1] * x + e[5] * y + e[9] * z + e[13];
        out[o + 2] = e[2] * x + e[6] * y + e[10] * z + e[14];
      };
      const t = new Float64Array(9);
      for (let v = 0; v + 2 < count; v += 3) {
        world(index ? index.getX(v) : v, t, 0);
        world(index ? index.getX(v + 1) : v + 1, t, 3);
        world(index ? index.getX(v + 2) : v + 2, t, 6);
        castTriangle(map, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
      }
    }
  }

  /** World positions and normals of a surface as it stands now, and its light baked there. */
  #bakeEntry(entry) {
    const { mesh } = entry;
    const geometry = entry.shape;
    const position = geometry.attributes.position;
    const normal = geometry.attributes.normal;
    const count = position.count;
    if (!entry.positions || entry.positions.length !== count * 3) {
      entry.positions = new Float32Array(count * 3);
      entry.normals = new Float32Array(count * 3);
      entry.target = {
        fixed: new Float32Array(count * FIXED_SIZE),
        terms: new Float32Array(count * TERMS_SIZE),
        party: new Float32Array(count * PARTY_SIZE),
        night: new Float32Array(count * NIGHT_SIZE),
        receivesShadow: mesh.receiveShadow,
      };
      geometry.setAttribute('bakeFixed', new BufferAttribute(entry.target.fixed, FIXED_SIZE));
      geometry.setAttribute('bakeTerms', new BufferAttribute(entry.target.terms, TERMS_SIZE));
      geometry.setAttribute('bakeParty', new BufferAttribute(entry.target.party, PARTY_SIZE));
      geometry.setAttribute('bakeNight', new BufferAttribute(entry.target.night, NIGHT_SIZE));
    }
    mesh.updateWorldMatrix(true, false);
    entry.matrix.copy(mesh.matrixWorld);
    normalMatrix.getNormalMatrix(mesh.matrixWorld);
    const { positions, normals } = entry;
    for (let i = 0; i < count; i++) {
      scratch.fromBufferAttribute(position, i).applyMatrix4(mesh.matrixWorld);
      positions[i * 3] = scratch.x;
      positions[i * 3 + 1] = scratch.y;
      positions[i * 3 + 2] = scratch.z;
      if (normal) scratch.fromBufferAttribute(normal, i).applyMatrix3(normalMatrix).normalize();
      else scratch.set(0, 1, 0);
      normals[i * 3] = scratch.x;
      normals[i * 3 + 1] = scratch.y;
      normals[i * 3 + 2] = scratch.z;
    }
    bakeSurface(this.table, positions, normals, entry.target);
    for (const name of ['bakeFixed', 'bakeTerms', 'bakeParty', 'bakeNight']) {
      geometry.attributes[name].needsUpdate = true;
    }
  }

  /**
   * The frame's share: the light colours into the shared uniforms, and the bake kept
   * current with the candles and with whatever surface moved.
   */
  update() {
    const u = this.frameUniforms;
    const { keyLight, warmLight, coolLight, partyLightA, partyLightB, zoomLight } = this.lights;
    setScaled(u.uKey.value, keyLight.color, keyLight.intensity);
    setScaled(u.uWarm.value, warmLight.color, warmLight.intensity);
    setScaled(u.uCool.value, coolLight.color, coolLight.intensity);
    setScaled(u.uPartyA.value, partyLightA.color, partyLightA.intensity);
    setScaled(u.uPartyB.value, partyLightB.color, partyLightB.intensity);
    setScaled(u.uZoomSky.value, zoomLight.color, zoomLight.intensity);
    setScaled(u.uZoomGround.value, zoomLight.groundColor, zoomLight.intensity);
    u.uEnvSky.value.fromArray(ENV_SKY);
    u.uEnvGround.value.fromArray(ENV_GROUND);
    setScaled(u.uCandles.value, CANDLE_COLOR, this.candles.level);
    u.uNight.value = this.nightDome ? this.nightDome.fade : 0;
    if (this.table) u.uKeyDir.value.fromArray(this.table.key.toLight);
    const specular = this.#specularLights;
    for (let i = 0; i < specular.length; i++) {
      const light = specular[i];
      light.updateWorldMatrix(true, false);
      u.uSpecPos.value[i].setFromMatrixPosition(light.matrixWorld);
      setScaled(u.uSpecColor.value[i], light.color, light.intensity);
    }
    if (!this.isBaked) return;
    this.#followCandles();
    this.#followMoves();
  }

  #followCandles() {
    const states = this.table.candles;
    for (let k = 0; k < this.flames.length; k++) {
      const before = states[k];
      const after = this.#candleNow(this.flames[k], this.#nextCandle);
      const moved =
        Math.abs(after.x - before.x) > CANDLE_MOVE ||
        Math.abs(after.y - before.y) > CANDLE_MOVE ||
        Math.abs(after.z - before.z) > CANDLE_MOVE;
      if (!moved && after.intensity === before.intensity) continue;
      for (const entry of this.entries) {
        const changed = moveCandle(
          entry.positions,
          entry.normals,
          entry.target.party,
          before,
          after,
        );
        if (changed > 0) entry.shape.attributes.bakeParty.needsUpdate = true;
      }
      // the new state becomes the baked one; the old record is reused for the next read
      states[k] = after;
      this.#nextCandle = before;
    }
  }

  #nextCandle = {};
  #specularLights;

  #followMoves() {
    let moved = false;
    for (const entry of this.entries) {
      if (entry.mesh.matrixWorld.equals(entry.matrix)) continue;
      this.#bakeEntry(entry);
      if (entry.casts) moved = true;
    }
    if (moved) {
      this.shadowStale = true;
      this.quietFrames = 0;
    } else if (this.shadowStale && ++this.quietFrames >= SHADOW_SETTLE_FRAMES) {
      this.shadowStale = false;
      this.#castShadow();
      for (const entry of this.entries) {
        if (!entry.target.receivesShadow) continue;
        bakeKey(this.table, entry.positions, entry.normals, entry.target);
        entry.shape.attributes.bakeTerms.needsUpdate = true;
      }
    }
  }

  /** Frees both looks' materials and shapes, the ones on show and those put aside. */
  dispose() {
    const looks = new Set();
    for (const entry of this.entries) looks.add(entry.rich).add(entry.plain);
    for (const material of looks) disposeMaterial(material);
    for (const entry of this.entries) {
      entry.shape.dispose();
      entry.richShape.dispose();
    }
    this.textures.white.dispose();
    this.textures.sheen.dispose();
  }
}
