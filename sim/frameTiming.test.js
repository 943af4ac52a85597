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
    expect(clock.elapsedTime).toBe(0);
    t.ms += 250;
    expect(clock.getDelta()).toBeCloseTo(0.25, 12);
    t.ms += 90000;
    expect(clock.getDelta()).toBeCloseTo(90, 9);
    expect(clock.elapsedTime).toBeCloseTo(90.25, 9);
  });
});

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

  it('without a cap processes every 144 Hz frame with its own delta', () => {
    const steps = runDisplay(0, 1000 / 144, 10);
    expect(steps[0]).toBe(0);
    for (const dt of steps.slice(1)) expect(dt).toBeCloseTo(1 / 144, 9);
  });

  it('skips the clock-starting first frame at a capped tier', () => {
    expect(runDisplay(1 / 30, 1000 / 60, 1)).toEqual([-1]);
  });

  it('caps the step at 0.05 after a one-minute stall while time jumps a minute', () => {
    const { t, clock } = manualClock();
    const timing = createFrameTiming();
    timing.minFrameInterval = 1 / 30;
    clock.getDelta();
    t.ms += 60000;
    const raw = Math.min(clock.getDelta(), 1);
    expect(raw).toBe(1);
    expect(takeFrame(timing, raw)).toBe(0.05);
    expect(timing.accumulator).toBe(0);
    expect(clock.elapsedTime).toBeCloseTo(60, 9);
  });

  it('never lets one display frame add more than a second', () => {
    const timing = createFrameTiming();
    timing.minFrameInterval = 5;
    expect(takeFrame(timing, 30)).toBe(-1);
    expect(timing.accumulator).toBe(1);
  });
});
