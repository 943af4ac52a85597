import { FLOOR_TIER, qualityLine } from './qualityRules.js';
import { forEachMaterial } from '../scene/materials.js';

/** A window without focus draws at most this many frames a second. */
export const IDLE_FPS = 15;
/** The richest tier drawn without the post-processing chain. */
const DIRECT_DRAW_TIER = 3;
/**
 * Milliseconds of warm-up drawing per display frame on a software rasteriser: the page
 * still answers input and paints the overlay between steps.
 */
export const WARMUP_BUDGET_MS = 40;

/**
 * Releases a material's shader programs; the renderer builds the ones now needed at the
 * next draw, so programs of a tier left behind do not linger.
 */
const releasePrograms = (object) => forEachMaterial(object, (material) => material.dispose());

/**
 * Asks for a material's programs to be chosen again, keeping the ones it has: a level the
 * user picked may be picked again, and its compiled programs then come back at once.
 * Recompiling also gives every program a new id, and the renderer's per-geometry tables
 * indexed by program id never shrink, so rebuilding on each pick would grow the heap.
 */
const rebuildKeepingPrograms = (object) =>
  forEachMaterial(object, (material) => {
    material.needsUpdate = true;
  });

/**
 * Puts a quality tier in force on the renderer, the post-processing passes, the frame cap
 * and the scene objects, and prepares it for its first frame. Which tier, and when, is the
 * level policy's choice (QualityManager).
 *
 * `view` supplies the window's inner size; `world` takes each tier's share of the scene
 * (`applyTier`), the software floor (`setSoftwareFloor`) and makes the environment when a
 * richer tier first needs it (`prepareEnvironment`). On a `software` rasteriser a new tier's
 * programs are compiled by `warmup` (a ProgramWarmup) before its first frame while the last
 * picture stays, and its pixel ratio waits for that frame; elsewhere a tier applies at once.
 */
export class TierApplier {
  #renderer;
  #composer;
  #bloomPass;
  #fxaaPass;
  #scene;
  #world;
  #warmup;
  #view;
  #timing;
  #tiers;
  #software;
  #log;
  #tier = -1;
  #pixelRatio = 0;

  constructor({
    renderer,
    composer,
    bloomPass,
    fxaaPass,
    scene,
    world,
    warmup,
    view,
    timing,
    tiers,
    software = false,
    log = console,
  }) {
    this.#renderer = renderer;
    this.#composer = composer;
    this.#bloomPass = bloomPass;
    this.#fxaaPass = fxaaPass;
    this.#scene = scene;
    this.#world = world;
    this.#warmup = warmup;
    this.#view = view;
    this.#timing = timing;
    this.#tiers = tiers;
    this.#software = software;
    this.#log = log;
    // Bound once so it can be handed to the layout.
    this.updateFxaaResolution = this.updateFxaaResolution.bind(this);
  }

  /** The tier in force (-1 before the first). */
  get tier() {
    return this.#tier;
  }

  /** The tier in force's row of the tier table. */
  get row() {
    return this.#tiers[this.#tier];
  }

  /** Whether the tier in force draws through the post-processing chain. */
  get usesComposer() {
    return this.#tier < DIRECT_DRAW_TIER;
  }

  /** The pixel ratio the canvas is drawn at now (0 before the first picture). */
  get pixelRatio() {
    return this.#pixelRatio;
  }

  /** Share of the next picture's programs compiled so far, 0 to 1 (1 when none wait). */
  get compileProgress() {
    return this.#warmup.progress;
  }

  /**
   * Puts `tier` in force. A tier the frame-rate judgement left is never drawn again until
   * the user picks a level, so its programs go; a level the user picked keeps them.
   * `firstPicture`: the tier of the first picture, while the canvas still shows nothing;
   * `mirrorReal`: the mirror reflects for real; `idle`: the window has no focus.
   */
  apply(tier, { keepPrograms = false, firstPicture = false, mirrorReal = false, idle = false }) {
    const row = this.#tiers[tier];
    const world = this.#world;
    const wasComposed = this.#tier >= 0 && this.usesComposer;
    this.#tier = tier;
    // A software rasteriser keeps the last picture until the tier's programs are ready.
    if (!this.#software) this.setPixelRatio(row.pr);
    this.#bloomPass.enabled = tier <= 1;
    this.#fxaaPass.enabled = row.pr < 1.4 && tier < DIRECT_DRAW_TIER;
    this.setFrameCap(idle);
    // Drawing directly, the chain's targets would only hold memory; they come back when used.
    if (wasComposed && !this.usesComposer) this.#releaseComposerTargets();
    const shadowMap = this.#renderer.shadowMap;
    const floor = tier === FLOOR_TIER;
    if (shadowMap.enabled !== row.shadows || world.softwareFloor !== floor) {
      shadowMap.enabled = row.shadows;
      // Every shader is rebuilt with or without shadow lookups and the trimmed lighting;
      // released first, so the materials the floor swaps out let their programs go too.
      this.#scene.traverse(keepPrograms ? rebuildKeepingPrograms : releasePrograms);
      world.setSoftwareFloor(floor);
    }
    world.applyTier(row, { direct: !this.usesComposer, mirrorReal });
    // Before the first picture the canvas is free for the warm-up's own draws.
    if (this.#software) this.#warmup.start(!this.usesComposer, { onCanvas: firstPicture });
    this.#log.info(qualityLine(tier, row));
  }

  /**
   * One step toward drawing the tier in force, taken by each frame that would draw: makes its
   * environment or compiles some of its programs, and answers false while it did, so the
   * canvas keeps its last picture; true once the tier is ready to draw.
   */
  stepPreparation() {
    // A tier above the floor may first need its environment made: a frame of its own.
    if (this.#world.prepareEnvironment()) return false;
    if (this.#warmup.done) return true;
    this.#warmup.step(WARMUP_BUDGET_MS);
    return false;
  }

  /** A restored context: on a software rasteriser the programs are compiled again first. */
  prepareAgain() {
    if (this.#software) this.#warmup.start(!this.usesComposer, { onCanvas: true });
  }

  /**
   * Draws the canvas at `pr` from now on. A new pixel ratio clears the canvas, so it is set
   * only when it changes; it changes no program.
   */
  setPixelRatio(pr) {
    if (this.#pixelRatio === pr) return;
    this.#pixelRatio = pr;
    this.#renderer.setPixelRatio(pr);
    this.#composer.setPixelRatio(pr);
    this.updateFxaaResolution();
  }

  /** The tier's frame cap, or the idle cap when that is lower. */
  setFrameCap(idle) {
    if (this.#tier < 0) return;
    const maxFps = this.row.maxFps;
    const tierInterval = maxFps > 0 ? 1 / maxFps : 0;
    this.#timing.minFrameInterval = idle ? Math.max(tierInterval, 1 / IDLE_FPS) : tierInterval;
  }

  updateFxaaResolution() {
    const p = this.#renderer.getPixelRatio();
    this.#fxaaPass.material.uniforms.resolution.value.set(
      1 / (this.#view.innerWidth * p),
      1 / (this.#view.innerHeight * p),
    );
  }

  #releaseComposerTargets() {
    this.#composer.renderTarget1.dispose();
    this.#composer.renderTarget2.dispose();
    this.#bloomPass.dispose();
  }
}
