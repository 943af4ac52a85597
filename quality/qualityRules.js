// Quality levels and tiers as plain rules: which tier a level and the automatic
// downgrade call for, how the stored level is read, and how a frame-rate window
// is judged.

export const QUALITY_STORAGE_KEY = 'quentora.quality';
export const DEFAULT_LEVEL = 'medium';

/** The levels in the order the mirror cycles through them. */
export const qualityOrder = Object.freeze(['low', 'medium', 'high', 'uhigh']);

/** The richest tier each level allows (a lower index is richer). */
export const levelMinTier = Object.freeze({ low: 3, medium: 2, high: 0, uhigh: 0 });

/** Length of one frame-rate window in seconds. */
export const SAMPLE_WINDOW = 2;

/** The software floor below the four start-up tiers, for machines without a usable GPU. */
export const FLOOR_TIER = 4;
/** Tier 3 running under this frame rate for FLOOR_AFTER seconds drops to the floor. */
export const FLOOR_FPS = 12;
export const FLOOR_AFTER = 4;
/**
 * The floor's pixel ratio: every fragment is shaded on the processor, so pixels are the
 * cost; below this the candles' flames and the pods' labels break up.
 */
export const FLOOR_PIXEL_RATIO = 0.4;
/**
 * The floor's frame cap. A cap of 24 would give 20 frames a second on a 60 Hz display
 * (every third display frame); at 30 every second one is drawn, and frames up to two
 * display frames long still keep 30.
 */
export const FLOOR_MAX_FPS = 30;

/**
 * The four start-up tiers, 0 the richest, and the software floor (4). Tier 0 takes the
 * device's own ratio, at most 2.
 */
export function qualityTiers(devicePixelRatio) {
  return Object.freeze([
    Object.freeze({
      pr: Math.min(devicePixelRatio, 2),
      shadows: true,
      bubbleScale: 1,
      maxFps: 0,
      sizeScale: 1,
      glowScale: 1,
    }),
    Object.freeze({
      pr: 1.25,
      shadows: true,
      bubbleScale: 0.75,
      maxFps: 40,
      sizeScale: 1.15,
      glowScale: 1,
    }),
    Object.freeze({
      pr: 0.9,
      shadows: true,
      bubbleScale: 0.55,
      maxFps: 30,
      sizeScale: 1.3,
      glowScale: 1.15,
    }),
    Object.freeze({
      pr: 0.7,
      shadows: false,
      bubbleScale: 0.4,
      maxFps: 24,
      sizeScale: 1.5,
      glowScale: 1.3,
    }),
    // The floor, for software rasterisers: tier 3's bubbles and glow at a fraction of the
    // pixels (its start: the pixel ratio then follows the frame time), with a small light
    // budget and plain materials (the World's floor look).
    Object.freeze({
      pr: FLOOR_PIXEL_RATIO,
      shadows: false,
      bubbleScale: 0.4,
      maxFps: FLOOR_MAX_FPS,
      sizeScale: 1.5,
      glowScale: 1.3,
    }),
  ]);
}

export function isQualityLevel(value) {
  return qualityOrder.includes(value);
}

/** The tier in force: the cheaper of the level's own and the downgrade's. */
export function effectiveTier(level, autoTier) {
  return Math.max(levelMinTier[level], autoTier);
}

export function nextLevel(level) {
  return qualityOrder[(qualityOrder.indexOf(level) + 1) % qualityOrder.length];
}

/** One level richer (+1) or plainer (-1), stopping at either end. */
export function steppedLevel(level, direction) {
  const index = qualityOrder.indexOf(level) + Math.sign(direction);
  return qualityOrder[Math.min(qualityOrder.length - 1, Math.max(0, index))];
}

/**
 * The stored level, or "medium" when nothing usable is stored or the storage
 * cannot be read. Nothing is written back.
 */
export function readStoredLevel(storage) {
  let stored = null;
  try {
    stored = storage ? storage.getItem(QUALITY_STORAGE_KEY) : null;
  } catch {
    stored = null;
  }
  return isQualityLevel(stored) ? stored : DEFAULT_LEVEL;
}

/** Stores the level; a storage that refuses (private mode, quota) is ignored. */
export function writeStoredLevel(storage, level) {
  try {
    if (storage) storage.setItem(QUALITY_STORAGE_KEY, level);
  } catch {
    // the level still applies for this run
  }
}

/** The informational line printed at each tier application. */
export function qualityLine(tier, row) {
  return `[QUENTORA] quality level ${tier} (pr ${row.pr}, shadows ${row.shadows}, bubbles x${row.bubbleScale})`;
}

/**
 * The adaptive part of the quality state; one per run. A software rasteriser starts at the
 * floor, so no richer tier is ever compiled for it unless the user asks for one.
 */
export function createQualitySampler(startTier = 0) {
  return {
    autoTier: startTier,
    firstSampleDone: false,
    sampleFrames: 0,
    sampleSeconds: 0,
    slowSeconds: 0,
  };
}

/**
 * Judges one window's frame rate at `tier`, the tier in force. The first window after start
 * or a chip choice may impose tier 2 or 3; later ones only tier 3, and only after 4 s of
 * clock time; tier 3 that stays under FLOOR_FPS for FLOOR_AFTER seconds drops to the floor.
 * The tier never rises here. Answers whether a tier must be applied again.
 */
export function judgeFrameRate(sampler, rate, time, tier = 0) {
  if (sampler.firstSampleDone) {
    if (time > 4 && rate < 18 && sampler.autoTier < 3) {
      sampler.autoTier = 3;
      return true;
    }
    return judgeFloor(sampler, rate, tier);
  }
  sampler.firstSampleDone = true;
  const imposed = rate < 20 ? 3 : rate < 30 ? 2 : 0;
  // Never richer than the downgrade already is (a start at the floor stays there).
  if (imposed <= sampler.autoTier) return false;
  sampler.autoTier = imposed;
  return true;
}

function judgeFloor(sampler, rate, tier) {
  if (tier !== 3 || rate >= FLOOR_FPS) {
    sampler.slowSeconds = 0;
    return false;
  }
  sampler.slowSeconds += SAMPLE_WINDOW;
  if (sampler.slowSeconds < FLOOR_AFTER) return false;
  sampler.autoTier = FLOOR_TIER;
  return true;
}

/**
 * A level the user picks: the downgrade and the slow time at tier 3 are forgotten, and with
 * `firstWindowAgain` (a chip choice) the next window is judged as a first one again.
 */
export function forgetDowngrade(sampler, { firstWindowAgain }) {
  sampler.autoTier = 0;
  sampler.slowSeconds = 0;
  if (firstWindowAgain) sampler.firstSampleDone = false;
}

/** Forgets the frames of the window under way (frames taken under an idle cap). */
export function dropWindow(sampler) {
  sampler.sampleFrames = 0;
  sampler.sampleSeconds = 0;
}

/**
 * Counts one processed frame with its own capped delta; when the window is full,
 * judges it and starts the next. Answers whether a tier must be applied again.
 */
export function sampleFrame(sampler, rawDelta, time, tier = 0) {
  sampler.sampleFrames += 1;
  sampler.sampleSeconds += rawDelta;
  if (sampler.sampleSeconds < SAMPLE_WINDOW) return false;
  const rate = sampler.sampleFrames / sampler.sampleSeconds;
  dropWindow(sampler);
  return judgeFrameRate(sampler, rate, time, tier);
}
