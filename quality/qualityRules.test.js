import { describe, expect, it } from 'vitest';
import {
  createQualitySampler,
  effectiveTier,
  forgetDowngrade,
  judgeFrameRate,
  nextLevel,
  qualityLine,
  qualityTiers,
  readStoredLevel,
  sampleFrame,
} from './qualityRules.js';

function storageWith(value) {
  return { getItem: (key) => (key === 'quentora.quality' ? value : null) };
}

describe('effectiveTier', () => {
  it.each([
    ['low', 0, 3],
    ['low', 2, 3],
    ['low', 3, 3],
    ['medium', 0, 2],
    ['medium', 2, 2],
    ['medium', 3, 3],
    ['high', 0, 0],
    ['high', 2, 2],
    ['high', 3, 3],
    ['uhigh', 0, 0],
    ['uhigh', 2, 2],
    ['uhigh', 3, 3],
  ])('level %s with autoTier %i gives tier %i', (level, autoTier, tier) => {
    expect(effectiveTier(level, autoTier)).toBe(tier);
  });
});

describe('qualityTiers', () => {
  it.each([
    [1, 1],
    [1.5, 1.5],
    [3, 2],
  ])('tier 0 at device pixel ratio %f uses %f; the other rows are fixed', (dpr, pr) => {
    const tiers = qualityTiers(dpr);
    expect(tiers[0].pr).toBe(pr);
    expect(tiers.map((t) => t.pr).slice(1)).toEqual([1.25, 0.9, 0.7, 0.4]);
    expect(tiers.map((t) => t.maxFps)).toEqual([0, 40, 30, 24, 30]);
    expect(tiers.map((t) => t.shadows)).toEqual([true, true, true, false, false]);
  });

  it('keeps the floor as tier 3 at fewer pixels and a cap a 60 Hz display can keep', () => {
    const [, , , three, floor] = qualityTiers(1);
    expect({ ...floor, pr: three.pr, maxFps: three.maxFps }).toEqual(three);
    expect(floor.maxFps).toBe(30);
  });
});

describe('nextLevel', () => {
  it('cycles low → medium → high → uhigh → low', () => {
    expect(['low', 'medium', 'high', 'uhigh'].map(nextLevel)).toEqual([
      'medium',
      'high',
      'uhigh',
      'low',
    ]);
  });
});

describe('readStoredLevel', () => {
  it.each([
    [null, 'medium'],
    ['', 'medium'],
    ['garbage', 'medium'],
    ['HIGH', 'medium'],
    ['low', 'low'],
    ['high', 'high'],
    ['uhigh', 'uhigh'],
  ])('stored %j reads as %s', (stored, level) => {
    expect(readStoredLevel(storageWith(stored))).toBe(level);
  });

  it('falls back to medium when storage is missing or refuses to be read', () => {
    expect(readStoredLevel(null)).toBe('medium');
    const denied = {
      getItem() {
        throw new Error('SecurityError');
      },
    };
    expect(readStoredLevel(denied)).toBe('medium');
  });
});

describe('qualityLine', () => {
  it('writes numbers in their shortest form', () => {
    const tiers = qualityTiers(1);
    expect(qualityLine(2, tiers[2])).toBe(
      '[QUENTORA] quality level 2 (pr 0.9, shadows true, bubbles x0.55)',
    );
    expect(qualityLine(0, tiers[0])).toBe(
      '[QUENTORA] quality level 0 (pr 1, shadows true, bubbles x1)',
    );
    expect(qualityLine(3, tiers[3])).toBe(
      '[QUENTORA] quality level 3 (pr 0.7, shadows false, bubbles x0.4)',
    );
  });
});

describe('judgeFrameRate', () => {
  it.each([
    // first window: under 20 → 3, under 30 → 2, otherwise nothing
    [false, 0, 19, 1, 3, true],
    [false, 0, 19.99, 1, 3, true],
    [false, 0, 25, 1, 2, true],
    [false, 0, 29.9, 1, 2, true],
    [false, 0, 30, 1, 0, false],
    // later windows: only below 18 and after 4 s, only to 3, never up
    [true, 0, 17.9, 4.5, 3, true],
    [true, 2, 17.9, 4.5, 3, true],
    [true, 0, 18, 4.5, 0, false],
    [true, 0, 10, 4, 0, false],
    [true, 3, 13, 9, 3, false],
    [true, 2, 60, 9, 2, false],
  ])(
    'firstSampleDone %s, autoTier %i, rate %f at %f s → autoTier %i, apply %s',
    (done, autoTier, rate, time, nextAuto, apply) => {
      const sampler = { ...createQualitySampler(), firstSampleDone: done, autoTier };
      expect(judgeFrameRate(sampler, rate, time, autoTier)).toBe(apply);
      expect(sampler.autoTier).toBe(nextAuto);
      expect(sampler.firstSampleDone).toBe(true);
    },
  );
});

describe('forgetDowngrade', () => {
  it.each([
    ['a chip choice judges the next window as a first one', true, 3],
    ['a press keeps the first window judged', false, 0],
  ])('%s', (_name, firstWindowAgain, imposedBy19Fps) => {
    const sampler = { ...createQualitySampler(), firstSampleDone: true, autoTier: 3 };
    sampler.slowSeconds = 2;
    forgetDowngrade(sampler, { firstWindowAgain });
    expect([sampler.autoTier, sampler.slowSeconds]).toEqual([0, 0]);
    // a slow window after it: only a first window may impose tier 3 before 4 s
    judgeFrameRate(sampler, 19, 1, 0);
    expect(sampler.autoTier).toBe(imposedBy19Fps);
  });
});

describe('the software floor', () => {
  /** Judges later windows at `rates` in tier `tier`; answers the autoTier after each. */
  function judge(rates, { tier = 3, autoTier = 3 } = {}) {
    const sampler = { ...createQualitySampler(), firstSampleDone: true, autoTier };
    return rates.map((rate) => {
      const applied = judgeFrameRate(sampler, rate, 20, tier);
      return `${sampler.autoTier}${applied ? '!' : ''}`;
    });
  }

  it.each([
    ['two slow windows (4 s) at tier 3 drop to the floor', [11, 11], ['3', '4!']],
    ['a faster window in between starts the count again', [11, 12, 11, 11], ['3', '3', '3', '4!']],
    ['12 fps exactly is not slow', [12, 12, 12], ['3', '3', '3']],
    ['the floor is never left by the judgement', [11, 11, 60, 5], ['3', '4!', '4', '4']],
  ])('%s', (_, rates, after) => {
    const results = [];
    const sampler = { ...createQualitySampler(), firstSampleDone: true, autoTier: 3 };
    for (const rate of rates) {
      const tier = Math.max(3, sampler.autoTier);
      const applied = judgeFrameRate(sampler, rate, 20, tier);
      results.push(`${sampler.autoTier}${applied ? '!' : ''}`);
    }
    expect(results).toEqual(after);
  });

  it('is reached only from tier 3, never from a richer tier', () => {
    expect(judge([5, 5, 5], { tier: 2, autoTier: 3 })).toEqual(['3', '3', '3']);
  });

  it('a low level starts at tier 3 and drops to the floor after the downgrade to 3', () => {
    expect(effectiveTier('low', 4)).toBe(4);
    expect(effectiveTier('uhigh', 4)).toBe(4);
    expect(judge([8, 8, 8], { tier: 3, autoTier: 0 })).toEqual(['3!', '3', '4!']);
  });
});

describe('sampleFrame', () => {
  it('judges once 2 s of processed-frame deltas gather, then starts a new window', () => {
    const sampler = createQualitySampler();
    // 25 frames per second: the window fills after 50 frames of 0.04 s
    let applied = 0;
    for (let i = 0; i < 49; i++) applied += sampleFrame(sampler, 0.04, i * 0.04);
    expect(applied).toBe(0);
    expect(sampler.firstSampleDone).toBe(false);
    expect(sampleFrame(sampler, 0.04, 2)).toBe(true);
    expect(sampler.autoTier).toBe(2);
    expect([sampler.sampleFrames, sampler.sampleSeconds]).toEqual([0, 0]);
  });
});
