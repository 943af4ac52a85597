import {
  createQualitySampler,
  effectiveTier,
  isQualityLevel,
  nextLevel,
  qualityLine,
  readStoredLevel,
  sampleFrame,
  steppedLevel,
  writeStoredLevel,
} from './quality.js';

// How long the mode tag stays up after a mirror click, in seconds.
const MODE_TAG_SECONDS = 1.8;

function markMaterialForRebuild(object) {
  const material = object.material;
  if (!material) return;
  if (Array.isArray(material)) {
    for (let i = 0; i < material.length; i++) material[i].needsUpdate = true;
  } else {
    material.needsUpdate = true;
  }
}

/**
 * Applies quality tiers to the renderer, the post-processing passes and the scene
 * objects, keeps the chosen level in storage, and lowers the tier when the
 * measured frame rate is poor.
 *
 * `view` supplies the window's inner size (innerWidth, innerHeight); `storage`
 * is the page's local storage or null; `targets` holds the scene objects a tier
 * touches: water, bubbles, candles and vanity (the mirror wall).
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
    targets,
    getModeTag = () => null,
    log = console,
    timers = globalThis,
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
    this.targets = targets;
    this.getModeTag = getModeTag;
    this.log = log;
    this.timers = timers;
    this.sampler = createQualitySampler();
    this.level = readStoredLevel(storage);
    this.appliedTier = -1;
    this.modeTagTimer = null;
    // Bound once so they can be handed to the HUD and the input routing.
    this.onSetQuality = this.onSetQuality.bind(this);
    this.cycleQuality = this.cycleQuality.bind(this);
    this.stepQuality = this.stepQuality.bind(this);
    this.updateFxaaResolution = this.updateFxaaResolution.bind(this);
    this.hideModeTag = this.hideModeTag.bind(this);
  }

  get qualityLevel() {
    return this.level;
  }

  effectiveTier() {
    return effectiveTier(this.level, this.sampler.autoTier);
  }

  applyTier(tier) {
    const row = this.tiers[tier];
    const { water, bubbles, candles, vanity } = this.targets;
    this.appliedTier = tier;
    this.renderer.setPixelRatio(row.pr);
    this.composer.setPixelRatio(row.pr);
    this.bloomPass.enabled = tier <= 1;
    this.fxaaPass.enabled = row.pr < 1.4 && tier !== 3;
    water.setLOD(tier === 3);
    bubbles.setSphereLOD(tier === 3);
    this.timing.minFrameInterval = row.maxFps > 0 ? 1 / row.maxFps : 0;
    this.updateFxaaResolution();
    const shadowMap = this.renderer.shadowMap;
    if (shadowMap.enabled !== row.shadows) {
      shadowMap.enabled = row.shadows;
      // Every shader is rebuilt with or without shadow lookups.
      this.scene.traverse(markMaterialForRebuild);
    }
    bubbles.setQuality(row.bubbleScale, row.sizeScale);
    candles.setGlowScale(row.glowScale);
    vanity.setMirrorReal(this.level === 'uhigh');
    this.log.info(qualityLine(tier, row));
  }

  /** The first tier at start-up, from the stored level. */
  start() {
    this.applyTier(this.effectiveTier());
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
    this.level = level;
    this.sampler.autoTier = 0;
    this.sampler.firstSampleDone = false;
    writeStoredLevel(this.storage, level);
    this.applyTier(this.effectiveTier());
  }

  /** Mirror click: the next level, flashed in the mode tag. */
  cycleQuality() {
    this.#pressLevel(nextLevel(this.level));
  }

  /** A pad's shoulder button: one level up or down, as a mirror press shows it. */
  stepQuality(direction) {
    this.#pressLevel(steppedLevel(this.level, direction));
  }

  #pressLevel(level) {
    this.level = level;
    this.sampler.autoTier = 0;
    writeStoredLevel(this.storage, this.level);
    this.applyTier(this.effectiveTier());
    const tag = this.getModeTag();
    if (!tag) return;
    tag.textContent = this.level.toUpperCase();
    tag.classList.remove('hidden');
    if (this.modeTagTimer !== null) this.timers.clearTimeout(this.modeTagTimer);
    this.modeTagTimer = this.timers.setTimeout(this.hideModeTag, MODE_TAG_SECONDS * 1000);
  }

  hideModeTag() {
    this.modeTagTimer = null;
    const tag = this.getModeTag();
    if (tag) tag.classList.add('hidden');
  }

  /** One processed frame for the frame-rate window (its own capped delta). */
  sample(rawDelta) {
    if (sampleFrame(this.sampler, rawDelta, this.clock.elapsedTime)) {
      this.applyTier(this.effectiveTier());
    }
  }
}
