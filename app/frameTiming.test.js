import { describe, expect, it } from 'vitest';
import { FrameClock, createFrameTiming, takeFrame } from './frameTiming.js';

/** A clock whose time (ms) the test moves by hand. */
function manualClock() {
  const t = { ms: 1000 };
  return { t, clock: new FrameClock(() => t.ms) };
}

/** Runs `count` display frames `periodMs` apart through clock and throttle. */
function runDisplay(minFrameInterval, periodMs, count) {
  const { t, clock } = manualClock();
  const timing = createFrameTiming();
  timing.minFrameInterval = minFrameInterval;
  const steps = [];
  for (let i = 0; i < count; i++) {
    const dt = takeFrame(timing, Math.min(clock.getDelta(), 1));
    steps.push(dt);
    t.ms += periodMs;
  }
  return steps;
}

describe('FrameClock', () => {
  it('starts at its first delta, which is 0, then reports seconds between calls', () => {
    const { t, clock } = manualClock();
    t.ms = 5000; // time before the first call does not count
    expect(clock.getDelta()).toBe(0);
    expect(clock.elapsedSeconds).toBe(0);
    t.ms += 250;
    expect(clock.getDelta()).toBeCloseTo(0.25, 12);
    t.ms += 90000;
    expect(clock.getDelta()).toBeCloseTo(90, 9);
    expect(clock.elapsedSeconds).toBeCloseTo(90.25, 9);
  });
});

/**
 * Display frames at `hz` whose timestamps wobble by up to ±`jitterMs` around the beat,
 * from a fixed-seed generator so every run sees the same noise.
 */
function jitteredDisplay(minFrameInterval, hz, count, jitterMs) {
  let seed = 12345;
  const noise = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed / 2 ** 32) * 2 - 1;
  };
  const t = { ms: 1000 };
  const clock = new FrameClock(() => t.ms);
  const timing = createFrameTiming();
  timing.minFrameInterval = minFrameInterval;
  const steps = [];
  for (let i = 0; i < count; i++) {
    t.ms = 1000 + (i * 1000) / hz + noise() * jitterMs;
    steps.push(takeFrame(timing, Math.min(clock.getDelta(), 1)));
  }
  return steps;
}

/** The gaps, in display frames, between processed frames after the first one. */
function cadence(steps) {
  const processed = steps.flatMap((dt, i) => (dt >= 0 ? [i] : []));
  return processed.slice(1).map((i, k) => i - processed[k]);
}

describe('takeFrame', () => {
  it('with a 1/24 s cap on a 60 Hz display processes every third frame with dt 0.05', () => {
    const steps = runDisplay(1 / 24, 1000 / 60, 61).slice(1); // drop the clock's first call
    const processed = steps.filter((dt) => dt >= 0);
    expect(processed).toHaveLength(20);
    for (const dt of processed) expect(dt).toBeCloseTo(0.05, 9);
    expect(steps.slice(0, 6).map((dt) => dt >= 0)).toEqual([
      false,
      false,
      true,
      false,
      false,
      true,
    ]);
  });

  it.each([
    // cap (fps), display (Hz), display frames per processed frame
    [30, 60, 2],
    [24, 60, 3],
    [40, 60, 2],
    [30, 120, 4],
    [40, 30, 1],
  ])(
    'at a %i fps cap on a %i Hz display with ±1 ms jitter processes every frame number %i, every time',
    (cap, hz, every) => {
      const steps = jitteredDisplay(1 / cap, hz, 3000, 1);
      expect(new Set(cadence(steps))).toEqual(new Set([every]));
      // each step is the real time since the previous processed frame
      for (const dt of steps.slice(every + 1).filter((dt) => dt >= 0)) {
        expect(dt).toBeCloseTo(Math.min(every / hz, 0.05), 2);
      }
    },
  );

  it('without a cap processes every 144 Hz frame with its own delta', () => {
    const steps = runDisplay(0, 1000 / 144, 10);
    expect(steps[0]).toBe(0);
    for (const dt of steps.slice(1)) expect(dt).toBeCloseTo(1 / 144, 9);
  });

  it('skips the clock-starting first frame at a capped tier', () => {
    expect(runDisplay(1 / 30, 1000 / 60, 1)).toEqual([-1]);
  });

  it('after a one-minute stall takes one capped step, then keeps its cadence without catching up', () => {
    const { t, clock } = manualClock();
    const timing = createFrameTiming();
    timing.minFrameInterval = 1 / 30;
    clock.getDelta();
    t.ms += 60000;
    const raw = Math.min(clock.getDelta(), 1);
    expect(raw).toBe(1);
    expect(takeFrame(timing, raw)).toBe(0.05);
    expect(clock.elapsedSeconds).toBeCloseTo(60, 9);
    const after = [];
    for (let i = 0; i < 6; i++) {
      t.ms += 1000 / 60;
      after.push(takeFrame(timing, clock.getDelta()) >= 0);
    }
    expect(after).toEqual([false, true, false, true, false, true]);
  });

  it('never lets one display frame add more than a second', () => {
    const timing = createFrameTiming();
    timing.minFrameInterval = 5;
    expect(takeFrame(timing, 30)).toBe(-1);
    expect(timing.accumulator).toBe(1);
  });
});
