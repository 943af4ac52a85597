import { describe, expect, it, vi } from 'vitest';
import {
  FALLBACK_VERDICTS,
  formatSoakTime,
  victoryScore,
  victoryStats,
  victoryVerdict,
} from './victory.js';

const START = { bubbles: 0.6, heat: 0.55, lights: 0.12, jets: 0.4, drain: 1 };
const counters = (bubblesPopped = 0, knobsTurned = 0) => ({ bubblesPopped, knobsTurned });

const EMPTY = 'You won an empty tub. Minimalist management at its finest.';
const DRAINED = 'Victory in a nearly drained tub. The board is concerned, but impressed.';
const COLD = 'Victory in ice-cold water. The penguin school of jacuzzi management.';
const ZEN = 'You won with everything switched off. Zen master strategy.';
const DISCO = 'Disco victory. The bubbles never stood a chance.';
const CHAOS = 'Absolute bubble chaos. Certified Senior Bubble Officer.';

describe('victoryVerdict', () => {
  it.each([
    ['empty tub', { drain: 0.2, bubbles: 0.1 }, EMPTY],
    ['nearly drained', { drain: 0.2, bubbles: 0.5 }, DRAINED],
    ['drained wins over cold water', { drain: 0.2, heat: 0.1 }, DRAINED],
    ['drain exactly 0.3 is not drained', { drain: 0.3, heat: 0.1 }, COLD],
    ['cold wins over zen', { heat: 0.1, jets: 0.1, bubbles: 0.1 }, COLD],
    ['zen', { jets: 0.1, bubbles: 0.1 }, ZEN],
    ['bubbles exactly 0.15 is not zen', { jets: 0.1, bubbles: 0.15, lights: 0.8 }, DISCO],
    ['disco', { lights: 0.71 }, DISCO],
    ['disco wins over chaos', { lights: 0.9, bubbles: 0.95, jets: 0.9 }, DISCO],
    ['chaos', { bubbles: 0.95, jets: 0.85 }, CHAOS],
  ])('%s', (_, change, text) => {
    expect(victoryVerdict({ ...START, ...change }, () => 0)).toBe(text);
  });

  it.each([
    ['at start', {}],
    ['lights exactly 0.7', { lights: 0.7 }],
    ['bubbles exactly 0.9', { bubbles: 0.9, jets: 0.9 }],
  ])('falls back to a random text %s', (_, change) => {
    const state = { ...START, ...change };
    expect(victoryVerdict(state, () => 0)).toBe(FALLBACK_VERDICTS[0]);
    expect(victoryVerdict(state, () => 0.5)).toBe(FALLBACK_VERDICTS[2]);
    expect(victoryVerdict(state, () => 0.9999)).toBe(FALLBACK_VERDICTS[4]);
  });

  it('uses Math.random by default', () => {
    const spy = vi.spyOn(Math, 'random').mockReturnValue(0.25);
    expect(victoryVerdict(START)).toBe(FALLBACK_VERDICTS[1]);
    spy.mockRestore();
  });
});

describe('formatSoakTime', () => {
  it.each([
    [0, '0:00'],
    [9.99, '0:09'],
    [59.9, '0:59'],
    [61, '1:01'],
    [3600, '60:00'],
    [-3, '0:00'],
    [Number.NaN, '0:00'],
  ])('%s s reads %s', (seconds, text) => {
    expect(formatSoakTime(seconds)).toBe(text);
  });
});

describe('victory score and stats', () => {
  it.each([
    [counters(), 0, 47231],
    [counters(), 10, 49421],
    [counters(), 60, 85726],
    [counters(1), 0, 47231 + 137],
    [counters(0, 1), 0, 47231 + 8192],
  ])('score of %o after %s s is %s', (state, seconds, score) => {
    expect(victoryScore(state, seconds)).toBe(score);
  });

  it('writes counters plainly and the score with en-US grouping, separated by middle dots', () => {
    expect(victoryStats(counters(1234, 1), 61)).toBe(
      'Controls steered: 1 \u00b7 Bubbles managed: 1234 \u00b7 Soak time: 1:01 \u00b7 ' +
        `AI tokens burned: ${victoryScore(counters(1234, 1), 61).toLocaleString('en-US')}`,
    );
    expect(victoryStats(counters(), 60)).toMatch(/AI tokens burned: 85,726$/);
  });
});
