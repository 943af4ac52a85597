import { describe, expect, it } from 'vitest';
import {
  RESOLUTION_STEPS,
  SETTLE_FRAMES,
  WINDOW_FRAMES,
  createResolution,
  judgeFrameTime,
  resolutionPixelRatio,
  settleResolution,
} from './resolutionRules.js';

const TARGET_MS = 40;
const FAST = 12; // well under the target
const BAND = 37; // between fast and slow: holds
const SLOW = 48; // over the target

/**
 * Runs whole windows of frames, each window's frames all taking the given time (after the
 * frames a change leaves to settle, drawn at 1000 ms to show they are not judged), and
 * answers the step after each window.
 */
function stepsAfter(windows, resolution = createResolution()) {
  return windows.map((frameMs) => {
    while (resolution.settleFrames > 0) judgeFrameTime(resolution, 1000, TARGET_MS);
    for (let i = 0; i < WINDOW_FRAMES; i++) judgeFrameTime(resolution, frameMs, TARGET_MS);
    return resolution.step;
  });
}

describe('dynamic resolution', () => {
  it.each([
    ['climbs one step per two fast windows', [FAST, FAST, FAST, FAST, FAST], [0, 1, 1, 2, 2]],
    ['holds in the band between fast and slow', [BAND, BAND, BAND, BAND], [0, 0, 0, 0]],
    ['cannot fall below the cheapest step', [SLOW, SLOW, FAST, FAST], [0, 0, 0, 1]],
    ['needs two fast windows in a row', [FAST, BAND, FAST, BAND, FAST, FAST], [0, 0, 0, 0, 0, 1]],
    ['a slow window breaks a run of fast ones', [FAST, SLOW, FAST, FAST], [0, 0, 0, 1]],
    [
      'falls back from a step that is too slow and never tries it again (no hunting)',
      [FAST, FAST, FAST, FAST, SLOW, FAST, FAST, FAST, FAST, FAST, FAST],
      [0, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1],
    ],
    [
      'falls step by step while frames stay slow, and stays under the first slow step',
      [FAST, FAST, FAST, FAST, FAST, FAST, SLOW, SLOW, FAST, FAST, FAST, FAST],
      [0, 1, 1, 2, 2, 3, 2, 1, 1, 1, 1, 1],
    ],
  ])('%s', (_name, windows, steps) => {
    expect(stepsAfter(windows)).toEqual(steps);
  });

  it('climbs to a pixel ratio of 1 at most', () => {
    const resolution = createResolution();
    stepsAfter(Array(4 * RESOLUTION_STEPS.length).fill(FAST), resolution);
    expect(resolution.step).toBe(RESOLUTION_STEPS.length - 1);
    expect(resolutionPixelRatio(resolution)).toBe(1);
    expect(RESOLUTION_STEPS[0]).toBe(0.4);
  });

  it('lets one long frame (a pause, a hiccup) pass in a window of fast ones', () => {
    const resolution = createResolution();
    stepsAfter([FAST, FAST], resolution);
    expect(resolution.step).toBe(1);
    while (resolution.settleFrames > 0) judgeFrameTime(resolution, FAST, TARGET_MS);
    judgeFrameTime(resolution, 1000, TARGET_MS);
    for (let i = 1; i < WINDOW_FRAMES; i++) judgeFrameTime(resolution, FAST, TARGET_MS);
    expect(resolution.step).toBe(1);
  });

  it('judges nothing in the frames after a settle, and forgets the window under way', () => {
    const resolution = createResolution();
    stepsAfter([FAST, FAST], resolution);
    for (let i = 0; i < WINDOW_FRAMES - 1; i++) judgeFrameTime(resolution, 1000, TARGET_MS);
    settleResolution(resolution);
    for (let i = 0; i < SETTLE_FRAMES; i++) {
      expect(judgeFrameTime(resolution, 1000, TARGET_MS)).toBe(false);
    }
    // a whole fresh window decides, not the slow frames before the settle
    expect(stepsAfter([BAND], resolution)).toEqual([1]);
  });

  it('needs two fast windows after a settle, whatever came before it', () => {
    const resolution = createResolution();
    stepsAfter([FAST], resolution);
    settleResolution(resolution);
    expect(stepsAfter([FAST, FAST], resolution)).toEqual([0, 1]);
  });
});
