import {
  FLOOR_TIER,
  createQualitySampler,
  dropWindow,
  effectiveTier,
  forgetDowngrade,
  isQualityLevel,
  nextLevel,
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

/**
 * The quality level policy: the level the user picks (kept in `storage`, the page's local
 * storage or null), the downgrade that the measured frame rate imposes, the idle cap and, at
 * the software floor, the pixel ratio that follows the frame time (dynamic resolution,
 * resolutionRules.js). `applier` (a TierApplier) puts the chosen tier in force; `clock`
 * gives the run's elapsed time. On a `software` rasteriser the run starts at the floor.
 */
export class QualityManager {
  constructor({ applier, tiers, storage, clock, software = false }) {
    this.applier = applier;
    this.tiers = tiers;
    this.storage = storage;
    this.clock = clock;
    this.software = software;
    this.sampler = createQualitySampler(software ? FLOOR_TIER : 0);
    this.level = readStoredLevel(storage);
    this.resolution = createResolution();
    // Whether the last display frame drew: the next one's delta is then that draw's time.
    this.drewLastFrame = false;
    this.levelListener = () => {};
    this.idle = false;
    // Bound once so they can be handed to the HUD and the input routing.
    this.onSetQuality = this.onSetQuality.bind(this);
    this.cycleQuality = this.cycleQuality.bind(this);
    this.stepQuality = this.stepQuality.bind(this);
    this.updateFxaaResolution = applier.updateFxaaResolution;
  }

  get qualityLevel() {
    return this.level;
  }

  effectiveTier() {
    return effectiveTier(this.level, this.sampler.autoTier);
  }

  /** The tier in force (-1 before the first). */
  get appliedTier() {
    return this.applier.tier;
  }

  /** Whether the tier in force draws through the post-processing chain. */
  get usesComposer() {
    return this.applier.usesComposer;
  }

  /** The pixel ratio the canvas is drawn at now (0 before the first picture). */
  get pixelRatio() {
    return this.applier.pixelRatio;
  }

  /** Share of the next picture's programs compiled so far, 0 to 1 (1 when none wait). */
  get compileProgress() {
    return this.applier.compileProgress;
  }

  /** Whether the pixel ratio follows the frame time: the software floor's alone. */
  get dynamicResolution() {
    return this.software && this.appliedTier === FLOOR_TIER;
  }

  /**
   * One step toward drawing the tier in force (see TierApplier.stepPreparation); true once
   * it is ready to draw.
   */
  stepPreparation() {
    return this.applier.stepPreparation();
  }

  /** Puts `tier` in force; the floor starts again from its cheapest pixel ratio. */
  applyTier(tier, { keepPrograms = false, firstPicture = false } = {}) {
    this.resolution = createResolution();
    this.applier.apply(tier, {
      keepPrograms,
      firstPicture,
      mirrorReal: this.level === 'uhigh',
      idle: this.idle,
    });
  }

  /**
   * Sets the tier's pixel ratio (at the floor, the dynamic one); called right before each
   * draw, so only a frame that then draws changes it.
   */
  commitPixelRatio() {
    this.drewLastFrame = true;
    const pr = this.dynamicResolution
      ? resolutionPixelRatio(this.resolution)
      : this.tiers[this.appliedTier].pr;
    this.applier.setPixelRatio(pr);
  }

  /**
   * `listener(level, flash)` runs whenever the user changes the level, before any frame;
   * `flash` asks the overlay to show the level in the mode tag (a mirror, Q or pad press).
   */
  onLevelChange(listener) {
    this.levelListener = listener;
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
    this.applier.setFrameCap(idle);
  }

  /** The first tier at start-up, from the stored level. */
  start() {
    this.applyTier(this.effectiveTier(), { firstPicture: true });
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
    forgetDowngrade(this.sampler, { firstWindowAgain });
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
    this.applier.prepareAgain();
  }

  /**
   * Feeds one drawn frame to the frame-rate window (its own capped delta); true when the
   * judgement lowered the tier, whose preparation then starts with the next frame.
   */
  sample(rawDelta) {
    if (this.idle) return false;
    if (!sampleFrame(this.sampler, rawDelta, this.clock.elapsedSeconds, this.appliedTier))
      return false;
    this.applyTier(this.effectiveTier());
    return true;
  }
}
