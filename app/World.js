// The scene's contents: every light and scene object, built once in start-up order, and
// the frame's scene steps in their fixed order. The renderer, the composer, the camera's
// motion and input live elsewhere; a Node test or the benchmark builds this same World.
//
// Each scene object keeps the one contract written down in scene/SceneObject.js: built
// with what it needs, `group` added here once, `update` called in the frame's order, a
// tier's share through applyTier, `dispose` last.
import { ControlPods } from '../props/ControlPods.js';
import { DecorPlacer } from '../props/DecorPlacer.js';
import { Candles } from '../props/Candles.js';
import { VanityWall } from '../props/VanityWall.js';
import { BubblePool } from '../scene/BubblePool.js';
import { NightDome } from '../scene/NightDome.js';
import { PuddleFilm } from '../scene/PuddleFilm.js';
import { SteamWisps } from '../scene/SteamWisps.js';
import { WaterSurface } from '../scene/WaterSurface.js';
import { TUB_RADIUS, WATER_BASE_Y, WATER_DEPTH } from '../scene/constants.js';
import { JetGlowDecals } from '../scene/JetGlowDecals.js';
import { BakedLook } from '../scene/BakedLook.js';
import { PlainMaterials } from '../scene/PlainMaterials.js';
import { Room } from '../scene/Room.js';
import { TubMesh } from '../scene/TubMesh.js';
import {
  applyHeatLights,
  applyPartyLights,
  createLights,
  setFloorLights,
} from '../scene/lights.js';

/** Chance per processed frame of another burst while the VICTORY window lasts. */
export const BURST_CHANCE = 0.35;
/** How long VICTORY keeps bursting bubbles, in seconds. */
export const BURST_SECONDS = 2.6;
const BUBBLE_FLOOR_Y = 0.16;
const STEAM_RADIUS = TUB_RADIUS - 0.3;
/** Steam wisps alive at once on the software floor, where each is a full-size blended layer. */
export const FLOOR_WISPS = 4;

// Where the first five candles and the two benches stand in a portrait window,
// all on the camera's side of the tub.
const PORTRAIT_CANDLE_SPOTS = [
  [-1.2, 2.8],
  [-0.4, 3],
  [0.4, 3],
  [1.2, 2.8],
  [2, 2.5],
];
const PORTRAIT_BENCH_SPOTS = [
  [-1.85, 2.6],
  [2.45, 2.35],
];

export class World {
  /**
   * @param scene     the scene to fill (backdrop, fog and environment already set)
   * @param camera    the camera decor is dragged under
   * @param tub       the tub's state owner
   * @param sound     the SoundEngine, whose ambience follows BUBBLES and JETS
   * @param shadowMap the renderer's shadow map; a moved decor item asks it for a redraw
   * @param makeEnvironment () → the environment texture, for a scene made without one
   *                  (made once, by `prepareEnvironment`)
   * @param random    uniform source for the VICTORY bursts
   */
  constructor({
    scene,
    camera,
    tub,
    sound,
    shadowMap,
    makeEnvironment = null,
    random = Math.random,
  }) {
    this.scene = scene;
    this.tub = tub;
    this.sound = sound;
    this.shadowMap = shadowMap;
    this.random = random;

    this.lights = createLights(scene);
    // The environment, kept to hand back when the floor is left; a scene started without
    // one gets it from prepareEnvironment once a richer tier needs it.
    this.environment = scene.environment;
    this.makeEnvironment = makeEnvironment;
    this.softwareFloor = false;
    this.tubMesh = new TubMesh();
    this.water = new WaterSurface(TUB_RADIUS + 0.06, WATER_BASE_Y, WATER_DEPTH);
    this.water.mesh.renderOrder = 1;
    this.jetGlowDecals = new JetGlowDecals(this.tubMesh.jets);
    this.bubbles = new BubblePool(BUBBLE_FLOOR_Y);
    this.bubbles.onPopped(() => tub.countPopped());
    this.steam = new SteamWisps(STEAM_RADIUS);
    this.pods = new ControlPods(tub);
    this.candles = new Candles();
    this.vanityWall = new VanityWall();
    this.room = new Room();
    this.puddleFilm = new PuddleFilm(this.room.puddles, this.room.puddleParams);
    this.nightDome = new NightDome();
    /** The scene objects, in start-up order. */
    this.objects = [
      this.tubMesh,
      this.water,
      this.jetGlowDecals,
      this.bubbles,
      this.steam,
      this.pods,
      this.candles,
      this.vanityWall,
      this.room,
      this.puddleFilm,
      this.nightDome,
    ];
    for (const object of this.objects) scene.add(object.group);
    this.bakedLook = new BakedLook({
      root: scene,
      lights: this.lights,
      flames: this.candles.flames,
      candles: this.candles,
      fixedLights: this.vanityWall.lampLights,
      nightDome: this.nightDome,
    });
    this.vanityWall.onSwanMade = (swan) => this.bakedLook.adopt(swan);
    this.plainMaterials = new PlainMaterials(scene, new Set(this.bakedLook.meshes));
    this.placer = new DecorPlacer(this.#decorEntries(), camera);
    this.placer.setSurfaces([
      this.room.floor,
      this.tubMesh.group,
      this.water.mesh,
      ...this.room.movables,
      ...this.candles.movables,
      ...this.pods.surfaces,
      ...this.vanityWall.surfaces,
      ...this.vanityWall.shelfMovables,
    ]);
  }

  /** The draggable decor: benches may go onto other surfaces, puddles stay on the floor. */
  #decorEntries() {
    const { room, candles, vanityWall } = this;
    const entries = room.movables.map((obj, i) => ({ obj, floorOnly: i >= room.benches.length }));
    for (const obj of candles.movables) entries.push({ obj, floorOnly: false });
    for (const obj of vanityWall.shelfMovables) entries.push({ obj, floorOnly: false });
    return entries;
  }

  /** Moves one decor object to (x, z) and settles it there, when the placer knows it. */
  placeDecor(obj, x, z) {
    const index = this.placer.items.findIndex((item) => item.obj === obj);
    if (index >= 0) this.placer.placeItemAt(index, x, z);
  }

  /** Brings candles and benches in front of the tub, where a tall window still shows them. */
  placePortrait() {
    this.scene.updateMatrixWorld(true);
    this.candles.candles.forEach((candle, k) => {
      const spot = PORTRAIT_CANDLE_SPOTS[k];
      if (spot) this.placeDecor(candle, spot[0], spot[1]);
      else this.placeDecor(candle, candle.position.x, candle.position.z);
    });
    this.room.benches.forEach((bench, k) => {
      const spot = PORTRAIT_BENCH_SPOTS[k % PORTRAIT_BENCH_SPOTS.length];
      this.placeDecor(bench, spot[0], spot[1]);
    });
  }

  /**
   * The software floor: the opaque surfaces are drawn with the whole light set baked into
   * them (scene/BakedLook.js) by one cheap program; at most six lights reach any other lit
   * shader (key, warm, cool, two stand-ins for the candles, one party light); the
   * environment map goes, the water finishes its own colour as it is drawn without the
   * post-processing chain, and less steam covers the tub.
   */
  setSoftwareFloor(on) {
    this.softwareFloor = on;
    setFloorLights(this.lights, on);
    this.candles.setStandIns(on);
    this.nightDome.lights.visible = !on;
    for (const lamp of this.vanityWall.lampLights) lamp.visible = !on;
    this.plainMaterials.setPlain(on);
    this.bakedLook.setBaked(on);
    this.water.setOwnOutput(on);
    this.jetGlowDecals.setToneMapped(!on);
    this.puddleFilm.setFloorLook(on);
    this.steam.setLimit(on ? FLOOR_WISPS : Infinity);
    this.scene.environment = on ? null : this.environment;
  }

  /**
   * Makes the environment a tier above the floor shows, where the scene started without
   * one; answers whether it did. Prefiltering it compiles and draws for up to a second on a
   * software rasteriser, so it takes a frame of its own, not the handler of the press that
   * raised the level (whose chip and mode tag would wait for it).
   */
  prepareEnvironment() {
    if (this.softwareFloor || this.environment !== null || this.makeEnvironment === null) {
      return false;
    }
    this.environment = this.makeEnvironment();
    this.makeEnvironment = null;
    this.scene.environment = this.environment;
    return true;
  }

  /**
   * A quality tier's share of the scene objects: the low-detail water and bubble meshes
   * when drawing `direct` (without the post-processing chain), the tier's bubble count and
   * size and candle glow, and whether the mirror reflects for real.
   * @param row the tier's row (bubbleScale, sizeScale, glowScale)
   */
  applyTier(row, { direct, mirrorReal }) {
    this.water.setLOD(direct);
    this.bubbles.setSphereLOD(direct);
    this.bubbles.setQuality(row.bubbleScale, row.sizeScale);
    this.candles.setGlowScale(row.glowScale);
    this.vanityWall.setMirrorReal(mirrorReal);
  }

  /** VICTORY: a burst now, and more from the frame steps until the window ends. */
  celebrate(time) {
    this.tub.startBursts(time + BURST_SECONDS);
    this.bubbles.burst(this.water.surfaceY, this.tubMesh.innerCenter);
  }

  /**
   * The frame's scene steps, in order.
   * @param dt        the processed frame's capped step, seconds
   * @param time      frame-clock time, seconds
   * @param nightFade how far the night dome should show (0 to 1), from the camera's zoom
   */
  update(dt, time, nightFade) {
    const { tub, water, tubMesh } = this;
    const turbulence = Math.min(1, 0.75 * tub.jets + 0.25 * tub.bubbles);
    // A moved decor item needs its shadow redrawn in this frame's render.
    if (this.placer.consumeShadowDirty()) this.shadowMap.needsUpdate = true;
    // DRAIN is the fill level (1 full), as the water's level is
    water.setLevel(tub.drain);
    water.update(dt, time, turbulence, tub.heat);
    const surfaceY = water.surfaceY;
    this.bubbles.update(dt, time, tub, surfaceY, tubMesh.jets);
    this.steam.update(dt, time, tub.heat, surfaceY);
    applyHeatLights(this.lights, tub.heat);
    applyPartyLights(this.lights, tub.lights, time);
    if (tub.isBursting(time) && this.random() < BURST_CHANCE) {
      this.bubbles.burst(surfaceY, tubMesh.innerCenter);
    }
    this.sound.ambience(time, dt, tub.bubbles, tub.jets);
    this.pods.update(dt);
    this.candles.update(dt, time, surfaceY, water.tubRadius);
    this.puddleFilm.update(dt, time);
    this.placer.updateSupport(dt, time);
    this.nightDome.setFadeTarget(nightFade);
    this.nightDome.update(dt, time);
    water.setOrbFade(nightFade);
    water.setOrbPositions(this.nightDome.orbPositions);
    this.jetGlowDecals.update(dt, time, surfaceY);
    // last, once the candles, the decor and the dome have moved this frame
    this.bakedLook.update();
  }

  /**
   * Frees all the World built, newest first, and takes it out of the scene: the scene
   * objects, the plain materials not on show, the lights and the environment. The World
   * is not used again.
   */
  dispose() {
    this.plainMaterials.dispose();
    this.bakedLook.dispose();
    for (let i = this.objects.length - 1; i >= 0; i--) {
      this.objects[i].group.removeFromParent();
      this.objects[i].dispose();
    }
    for (const light of Object.values(this.lights)) {
      light.target?.removeFromParent();
      light.removeFromParent();
      light.dispose();
    }
    this.environment?.dispose();
    this.scene.environment = null;
  }
}
