import {
  FLOOR_TIER,
  createQualitySampler,
  dropWindow,
  effectiveTier,
  isQualityLevel,
  nextLevel,
  qualityLine,
  readStoredLevel,
  sampleFrame,
  steppedLevel,
  writeStoredLevel,
} from './qualityRules.js';
import {
  createResolution,
  judgeFrameTime,
  resolutionPixelRatio,
  settleResolution,
} from './resolutionRules.js';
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
 * Applies quality tiers to the renderer, the post-processing passes and the scene
 * objects, keeps the chosen level in storage, and lowers the tier when the
 * measured frame rate is poor.
 *
 * `view` supplies the window's inner size (innerWidth, innerHeight); `storage` is the
 * page's local storage or null; `world` takes each tier's share of the scene (`applyTier`)
 * and the software floor (`setSoftwareFloor`). On a `software` rasteriser the run starts at
 * the floor, and a new tier's programs are compiled by `warmup` (a ProgramWarmup) before
 * its first frame while the last picture stays; elsewhere a tier applies at once. At the
 * floor the pixel ratio follows the frame time (dynamic resolution, resolutionRules.js).
 */
export class QualityManager {
  constructor({
    renderer,
    composer,
    bloomPass,
    fxaaPass,
    scene,
    timing,
    tiers,
    view,
    storage,
    clock,
    world,
    warmup,
    software = false,
    log = console,
  }) {
    this.renderer = renderer;
    this.composer = composer;
    this.bloomPass = bloomPass;
    this.fxaaPass = fxaaPass;
    this.scene = scene;
    this.timing = timing;
    this.tiers = tiers;
    this.view = view;
    this.storage = storage;
    this.clock = clock;
    this.world = world;
    this.warmup = warmup;
    this.software = software;
    this.log = log;
    this.sampler = createQualitySampler(software ? FLOOR_TIER : 0);
    this.level = readStoredLevel(storage);
    this.appliedTier = -1;
    this.committedPixelRatio = 0;
    this.resolution = createResolution();
    // Whether the last display frame drew: the next one's delta is then that draw's time.
    this.drewLastFrame = false;
    this.levelListener = () => {};
    this.idle = false;
    // Bound once so they can be handed to the HUD and the input routing.
    this.onSetQuality = this.onSetQuality.bind(this);
    this.cycleQuality = this.cycleQuality.bind(this);
    this.stepQuality = this.stepQuality.bind(this);
    this.updateFxaaResolution = this.updateFxaaResolution.bind(this);
  }

  get qualityLevel() {
    return this.level;
  }

  effectiveTier() {
    return effectiveTier(this.level, this.sampler.autoTier);
  }

  /** Whether the tier in force draws through the post-processing chain. */
  get usesComposer() {
    return this.appliedTier < DIRECT_DRAW_TIER;
  }

  /**
   * Puts `tier` in force. A tier the frame-rate judgement left is never drawn again until
   * the user picks a level, so its programs go; a level the user picked keeps them.
   * `firstPicture`: the tier of the first picture, while the canvas still shows nothing.
   */
  applyTier(tier, { keepPrograms = false, firstPicture = false } = {}) {
    const row = this.tiers[tier];
    const world = this.world;
    const wasComposed = this.appliedTier >= 0 && this.usesComposer;
    this.appliedTier = tier;
    // The floor starts again from its cheapest pixel ratio.
    this.resolution = createResolution();
    // A software rasteriser keeps the last picture until the tier's programs are ready.
    if (!this.software) this.commitPixelRatio();
    this.bloomPass.enabled = tier <= 1;
    this.fxaaPass.enabled = row.pr < 1.4 && tier < DIRECT_DRAW_TIER;
    this.#applyFrameCap();
    // Drawing directly, the chain's targets would only hold memory; they come back when used.
    if (wasComposed && !this.usesComposer) this.#releaseComposerTargets();
    const shadowMap = this.renderer.shadowMap;
    const floor = tier === FLOOR_TIER;
    if (shadowMap.enabled !== row.shadows || world.softwareFloor !== floor) {
      shadowMap.enabled = row.shadows;
      // Every shader is rebuilt with or without shadow lookups and the trimmed lighting;
      // released first, so the materials the floor swaps out let their programs go too.
      this.scene.traverse(keepPrograms ? rebuildKeepingPrograms : releasePrograms);
      world.setSoftwareFloor(floor);
    }
    world.applyTier(row, { direct: !this.usesComposer, mirrorReal: this.level === 'uhigh' });
    // Before the first picture the canvas is free for the warm-up's own draws.
    if (this.software) this.warmup.start(!this.usesComposer, { onCanvas: firstPicture });
    this.log.info(qualityLine(tier, row));
  }

  /**
   * One step toward drawing the tier in force, taken by each frame that would draw: makes its
   * environment or compiles some of its programs, and answers false while it did, so the
   * canvas keeps its last picture; true once the tier is ready to draw.
   */
  stepPreparation() {
    // A tier above the floor may first need its environment made: a frame of its own.
    if (this.world.prepareEnvironment()) return false;
    if (this.warmup.done) return true;
    this.warmup.step(WARMUP_BUDGET_MS);
    return false;
  }

  /** The pixel ratio the canvas is drawn at now (0 before the first picture). */
  get pixelRatio() {
    return this.committedPixelRatio;
  }

  /** Share of the next picture's programs compiled so far, 0 to 1 (1 when none wait). */
  get compileProgress() {
    return this.warmup.progress;
  }

  /** Whether the pixel ratio follows the frame time: the software floor's alone. */
  get dynamicResolution() {
    return this.software && this.appliedTier === FLOOR_TIER;
  }

  /**
   * Sets the tier's pixel ratio (at the floor, the dynamic one); called right before each
   * draw. A new pixel ratio clears the canvas, so it is set only when it changes, and only
   * by a frame that then draws; it changes no program.
   */
  commitPixelRatio() {
    this.drewLastFrame = true;
    const pr = this.dynamicResolution
      ? resolutionPixelRatio(this.resolution)
      : this.tiers[this.appliedTier].pr;
    if (this.committedPixelRatio === pr) return;
    this.committedPixelRatio = pr;
    this.renderer.setPixelRatio(pr);
    this.composer.setPixelRatio(pr);
    this.updateFxaaResolution();
  }

  /**
   * `listener(level, flash)` runs whenever the user changes the level, before any frame;
   * `flash` asks the overlay to show the level in the mode tag (a mirror, Q or pad press).
   */
  onLevelChange(listener) {
    this.levelListener = listener;
  }

  #releaseComposerTargets() {
    this.composer.renderTarget1.dispose();
    this.composer.renderTarget2.dispose();
    this.bloomPass.dispose();
  }

  /** The tier's frame cap, or the idle cap when that is lower. */
  #applyFrameCap() {
    const maxFps = this.tiers[this.appliedTier].maxFps;
    const tierInterval = maxFps > 0 ? 1 / maxFps : 0;
    this.timing.minFrameInterval = this.idle ? Math.max(tierInterval, 1 / IDLE_FPS) : tierInterval;
  }

  /**
   * A window without focus draws at the idle cap; frames taken under it are not judged,
   * or a machine that is only idling would lose its tier for good.
   */
  setIdle(idle) {
    if (idle === this.idle) return;
    this.idle = idle;
    dropWindow(this.sampler);
    settleResolution(this.resolution);
    if (this.appliedTier >= 0) this.#applyFrameCap();
  }

  /** The first tier at start-up, from the stored level. */
  start() {
    this.applyTier(this.effectiveTier(), { firstPicture: true });
  }

  updateFxaaResolution() {
    const p = this.renderer.getPixelRatio();
    this.fxaaPass.material.uniforms.resolution.value.set(
      1 / (this.view.innerWidth * p),
      1 / (this.view.innerHeight * p),
    );
  }

  /** Quality chip: a new level, and the next window is judged as a first one again. */
  onSetQuality(level) {
    // Only the four level names can be chosen; anything else changes nothing.
    if (!isQualityLevel(level)) return;
    this.#pick(level, { firstWindowAgain: true, flash: false });
  }

  /** Mirror click or Q: the next level, flashed in the mode tag. */
  cycleQuality() {
    this.#pick(nextLevel(this.level), { firstWindowAgain: false, flash: true });
  }

  /** A pad's shoulder button: one level up or down, as a mirror press shows it. */
  stepQuality(direction) {
    this.#pick(steppedLevel(this.level, direction), { firstWindowAgain: false, flash: true });
  }

  /**
   * The one path of a level the user picks: stored, the downgrade cleared, the tier applied
   * keeping its programs, and the overlay told (`flash`: show the level in the mode tag).
   */
  #pick(level, { firstWindowAgain, flash }) {
    this.level = level;
    this.sampler.autoTier = 0;
    this.sampler.slowSeconds = 0;
    if (firstWindowAgain) this.sampler.firstSampleDone = false;
    writeStoredLevel(this.storage, level);
    this.applyTier(this.effectiveTier(), { keepPrograms: true });
    this.levelListener(level, flash);
  }

  /**
   * Every display frame, first thing, with its delta in seconds: after a drawn frame that
   * delta is what the draw cost, which steers the floor's pixel ratio.
   */
  noteDisplayFrame(rawDelta) {
    if (!this.drewLastFrame) return;
    this.drewLastFrame = false;
    if (this.idle || !this.dynamicResolution) return;
    judgeFrameTime(this.resolution, rawDelta * 1000);
  }

  /**
   * A restored WebGL context: the tier's programs are compiled again before its first frame,
   * as at the start, and the frames that upload the scene anew do not steer the resolution.
   */
  contextRestored() {
    this.drewLastFrame = false;
    settleResolution(this.resolution);
    if (this.software) this.warmup.start(!this.usesComposer, { onCanvas: true });
  }

  /**
   * Feeds one drawn frame to the frame-rate window (its own capped delta); true when the
   * judgement lowered the tier, whose preparation then starts with the next frame.
   */
  sample(rawDelta) {
    if (this.idle) return false;
    if (!sampleFrame(this.sampler, rawDelta, this.clock.elapsedTime, this.appliedTier))
      return false;
    this.applyTier(this.effectiveTier());
    return true;
  }
}
