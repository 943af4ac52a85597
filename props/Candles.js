import {
  AdditiveBlending,
  CanvasTexture,
  CylinderGeometry,
  Group,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  PointLight,
  SRGBColorSpace,
  SphereGeometry,
  Sprite,
  SpriteMaterial,
  Vector3,
} from 'three';
import { createCanvas } from '../scene/canvas.js';
import { makeDuck } from './duck.js';
import { SceneObject } from '../scene/SceneObject.js';

const FLAME_HEIGHT = 0.16;
const FLAME_WIDTH = 0.11;
/** A dark flame relights from a burning one closer than this. */
const RELIGHT_DISTANCE = 1.1;
/** Reach of the two lights that stand for the candles on a tight light budget. */
const STAND_IN_DISTANCE = 6;
/** How far above the flames they stand for the stand-ins sit, so they light the floor around. */
const STAND_IN_LIFT = 0.25;

/**
 * x, y, z, radius, height, light intensity of each candle, in creation order. Each stands
 * with its whole base on what carries it (a bench, a pod's top beside its stick, the
 * floor, a shelf board between its towels and bottles) and clear of everything there.
 */
const CANDLE_SPOTS = [
  [-4.42, 0.34, -1.95, 0.05, 0.16, 2.2],
  [-4.2, 0.34, -1.78, 0.065, 0.1, 0.9],
  [3.3, 1.12, 0.98, 0.055, 0.14, 1.6],
  [3.31, 1.122, 1.3, 0.07, 0.09, 1.4],
  [3.06, 0, 1.72, 0.04, 0.19, 1.2],
  [-4.295, 0.655, -6.27, 0.045, 0.13, 1.1],
  [-3.18, 0.655, -6.2, 0.05, 0.11, 1],
  [3.505, 0.655, -6.27, 0.045, 0.12, 1],
  [4.1, 0.655, -6.2, 0.05, 0.14, 1.1],
  [-4.16, 1.435, -6.32, 0.04, 0.11, 0.9],
  [4.1, 1.435, -6.2, 0.045, 0.12, 0.9],
];

/** A flame at (x, y, z) is drowned when it is inside the tub and below the water. */
export function isUnderWater(x, y, z, surfaceY, tubRadius) {
  return Math.sqrt(x * x + z * z) < tubRadius - 0.05 && y < surfaceY - 0.01;
}

/** The flicker factor of a flame: two beating sines around 1. */
export function flickerFactor(time, seed) {
  return 1 + 0.14 * Math.sin(11 * time + seed) + 0.09 * Math.sin(23 * time + 2 * seed);
}

/** Shared light level; every flame counts in `flameCount`, lit or not, so each dark one dims the rest. */
export function lightLevel(flickerSum, flameCount) {
  return (flickerSum / Math.max(1, flameCount)) * 0.35 + 0.75;
}

/**
 * Where a stand-in light goes and how bright it is: the intensity-weighted middle of the
 * flames it stands for and their summed intensity. `into` is { x, y, z, intensity }.
 */
export function standInFor(positions, intensities, onLeft, into) {
  let sum = 0;
  let x = 0;
  let y = 0;
  let z = 0;
  for (let i = 0; i < positions.length; i++) {
    const p = positions[i];
    if (p.x < 0 !== onLeft || intensities[i] <= 0) continue;
    sum += intensities[i];
    x += p.x * intensities[i];
    y += p.y * intensities[i];
    z += p.z * intensities[i];
  }
  into.intensity = sum;
  if (sum > 0) {
    into.x = x / sum;
    into.y = y / sum + STAND_IN_LIFT;
    into.z = z / sum;
  }
  return into;
}

/** A small glow whose bright core sits low and whose halo reaches upwards. */
export function makeFlameTexture() {
  const canvas = createCanvas(64, 64);
  const ctx = canvas.getContext('2d');
  const gradient = ctx.createRadialGradient(32, 40, 2, 32, 34, 28);
  gradient.addColorStop(0, 'rgba(255, 240, 190, 1)');
  gradient.addColorStop(0.35, 'rgba(255, 170, 70, 0.9)');
  gradient.addColorStop(0.7, 'rgba(255, 100, 30, 0.35)');
  gradient.addColorStop(1, 'rgba(255, 60, 10, 0)');
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, 64, 64);
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  return texture;
}

/**
 * One candle standing at (x, y, z) with its flame sprite, light and grab sphere; its
 * flame record is pushed onto `flames`.
 */
function makeCandle([x, y, z, radius, height, intensity], parts, flames) {
  const candle = new Group();
  candle.position.set(x, y, z);
  candle.userData.candleTop = height;
  candle.userData.baseOffset = 0;

  const body = new Mesh(new CylinderGeometry(radius, radius * 1.06, height, 20), parts.wax);
  body.position.y = height / 2;
  body.castShadow = true;
  const disc = new Mesh(new CylinderGeometry(radius * 0.8, radius * 0.8, 0.012, 20), parts.top);
  disc.position.y = height + 0.006;
  const sprite = new Sprite(
    new SpriteMaterial({
      map: parts.flameTexture,
      transparent: true,
      blending: AdditiveBlending,
      depthWrite: false,
    }),
  );
  sprite.position.y = height + 0.075;
  sprite.scale.set(FLAME_WIDTH, FLAME_HEIGHT, 1);
  sprite.renderOrder = 3;
  const hitSphere = new Mesh(parts.hitSphereGeometry, parts.hitSphereMaterial);
  hitSphere.position.y = height * 0.5;
  hitSphere.userData.noPlace = true;
  hitSphere.userData.hitProxy = true;
  candle.add(body, disc, sprite, hitSphere);

  const light = new PointLight(0xffa050, intensity, 5, 2);
  light.position.y = height * 0.8;
  light.base = intensity;
  candle.add(light);

  flames.push({
    sprite,
    base: FLAME_HEIGHT,
    baseY: height + 0.075,
    seed: Math.random() * 100,
    lit: true,
    light,
  });
  return candle;
}

/**
 * The eleven candles and the duck. `update` flickers the flames, drowns those under the
 * water and relights them from a neighbour; the candles and the duck may be dragged.
 */
export class Candles extends SceneObject {
  #flamePositions;
  #flameIntensities;
  #standInPlace = { x: 0, y: 0, z: 0, intensity: 0 };

  constructor() {
    super();
    this.group = new Group();
    const parts = {
      wax: new MeshStandardMaterial({ color: 0xe6d9c4, roughness: 0.55 }),
      top: new MeshStandardMaterial({ color: 0xf2e8d6, roughness: 0.5 }),
      // draws nothing but still catches rays, so a thin candle is easy to grab
      hitSphereMaterial: new MeshBasicMaterial({ colorWrite: false, depthWrite: false }),
      flameTexture: makeFlameTexture(),
      hitSphereGeometry: new SphereGeometry(0.2, 8, 8),
    };

    this.candles = [];
    this.flames = [];
    /** The flames' shared light level of the last update, which scales each lit light's base. */
    this.level = lightLevel(CANDLE_SPOTS.length, CANDLE_SPOTS.length);
    for (const spot of CANDLE_SPOTS) {
      const candle = makeCandle(spot, parts, this.flames);
      this.group.add(candle);
      this.candles.push(candle);
    }
    const duck = makeDuck();
    this.group.add(duck);
    /** What may be dragged: the candles, then the duck. */
    this.movables = [...this.candles, duck];

    this.#flamePositions = this.flames.map(() => new Vector3());
    this.#flameIntensities = this.flames.map(() => 0);
    // On a tight light budget two lights, one for each side of the room, stand for all of
    // the candles' own; they stay in the scene, dark, so switching costs no shader rebuild.
    this.standIns = [true, false].map((onLeft) => {
      const light = new PointLight(0xffa050, 0, STAND_IN_DISTANCE, 2);
      light.visible = false;
      light.onLeft = onLeft;
      this.group.add(light);
      return light;
    });
  }

  update(dt, time, surfaceY = -Infinity, tubRadius = 0) {
    const flames = this.flames;
    const flamePositions = this.#flamePositions;
    const flameIntensities = this.#flameIntensities;
    // world positions, so the tests follow a candle however it was dragged or laid down
    for (let i = 0; i < flames.length; i++) {
      flames[i].sprite.updateWorldMatrix(true, false);
      flamePositions[i].setFromMatrixPosition(flames[i].sprite.matrixWorld);
    }
    for (let i = 0; i < flames.length; i++) {
      const p = flamePositions[i];
      if (flames[i].lit && isUnderWater(p.x, p.y, p.z, surfaceY, tubRadius)) flames[i].lit = false;
    }
    for (let i = 0; i < flames.length; i++) {
      const p = flamePositions[i];
      if (flames[i].lit || isUnderWater(p.x, p.y, p.z, surfaceY, tubRadius)) continue;
      for (let j = 0; j < flames.length; j++) {
        if (flames[j].lit && flamePositions[j].distanceTo(p) < RELIGHT_DISTANCE) {
          flames[i].lit = true;
          break;
        }
      }
    }
    let sum = 0;
    for (let i = 0; i < flames.length; i++) {
      const flame = flames[i];
      flame.sprite.visible = flame.lit;
      if (!flame.lit) {
        flame.light.intensity = 0;
        continue;
      }
      const f = flickerFactor(time, flame.seed);
      flame.sprite.scale.set(FLAME_WIDTH * f, flame.base * f, 1);
      flame.sprite.position.y = flame.baseY + 0.0015 * Math.sin(13 * time + flame.seed);
      sum += f;
    }
    const level = lightLevel(sum, flames.length);
    this.level = level;
    for (let i = 0; i < flames.length; i++) {
      const flame = flames[i];
      flameIntensities[i] = flame.lit ? flame.light.base * level : 0;
      flame.light.intensity = flameIntensities[i];
    }
    const place = this.#standInPlace;
    for (const light of this.standIns) {
      standInFor(flamePositions, flameIntensities, light.onLeft, place);
      light.intensity = place.intensity;
      light.position.set(place.x, place.y, place.z);
    }
  }

  /** Two stand-in lights (true) or each candle's own (false). */
  setStandIns(on) {
    for (const light of this.standIns) light.visible = on;
    for (const flame of this.flames) flame.light.visible = !on;
  }

  setGlowScale(scale) {
    for (const flame of this.flames) flame.base = FLAME_HEIGHT * scale;
  }
}
