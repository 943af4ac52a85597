import { describe, expect, it, vi } from 'vitest';
import { INITIAL_CONTROLS, Tub } from './Tub.js';
import { victoryStats, victoryVerdict } from './victory.js';

function makeTub(controls = {}) {
  const sound = { click: vi.fn() };
  const tub = new Tub(sound, 100);
  for (const [key, value] of Object.entries(controls)) tub.controls[key] = value;
  return { tub, sound };
}

describe('Tub', () => {
  it('starts with the initial controls and empty counters', () => {
    const { tub } = makeTub();
    for (const [key, value] of Object.entries(INITIAL_CONTROLS)) expect(tub[key]).toBe(value);
    expect([tub.knobsTurned, tub.bubblesPopped, tub.burstUntilSeconds]).toEqual([0, 0, 0]);
  });

  it.each([
    ['above 1', 'heat', 1.4, 1],
    ['below 0', 'drain', -3, 0],
    ['not a number', 'lights', Number.NaN, INITIAL_CONTROLS.lights],
  ])('clamps a value %s', (_, key, value, stored) => {
    for (const writer of ['wheel', 'console', 'step', 'stickDrag', 'knobDrag']) {
      const { tub } = makeTub();
      tub.beginGesture(key);
      tub.set(key, value, writer);
      expect(tub[key]).toBe(stored);
    }
  });

  it('ignores unknown controls and writers', () => {
    const { tub, sound } = makeTub();
    expect(tub.set('volume', 0.5, 'wheel')).toBe(false);
    expect(tub.set('heat', 0.9, 'telepathy')).toBe(false);
    expect(tub.heat).toBe(INITIAL_CONTROLS.heat);
    expect(sound.click).not.toHaveBeenCalled();
  });

  // [case, writer, control, start, values written one after another, counted, clicks]
  it.each([
    ['wheel', 'wheel', 'bubbles', 0.6, [0.645, 0.69], 2, 2],
    ['wheel at the top', 'wheel', 'bubbles', 1, [1.045], 0, 0],
    ['wheel below the epsilon', 'wheel', 'heat', 0.5, [0.5004], 0, 0],
    ['step on a knob', 'step', 'heat', 0.5, [0.55, 0.6, 0.55], 3, 3],
    ['step on a joystick is silent', 'step', 'drain', 0.5, [0.45, 0.4], 2, 0],
    ['step at a bound', 'step', 'drain', 0, [-0.05], 0, 0],
    ['console', 'console', 'bubbles', 0.49, [0.51, 0.52, 1.3], 0, 2],
    ['console on a wheel', 'console', 'drain', 0.41, [0.44], 0, 0],
  ])('%s counts and clicks as it should', (_, writer, key, start, writes, counted, clicks) => {
    const { tub, sound } = makeTub({ [key]: start });
    let steers = 0;
    for (const value of writes) steers += tub.set(key, value, writer) ? 1 : 0;
    expect(steers).toBe(counted);
    expect(tub.knobsTurned).toBe(counted);
    expect(sound.click).toHaveBeenCalledTimes(clicks);
  });

  // [gesture, control, start, values, final value, counted once, clicks]
  it.each([
    ['stickDrag', 'jets', 0.4, [0.45, 0.6], 0.6, true, 0],
    ['stickDrag', 'jets', 0.4, [0.9, 0.4], 0.4, true, 0],
    ['stickDrag', 'jets', 0.4, [0.4005], 0.4005, false, 0],
    ['stickDrag', 'drain', 1, [1.2], 1, false, 0],
    ['knobDrag', 'heat', 0.55, [0.6, 0.7, 0.65], 0.65, true, 3],
    ['knobDrag', 'heat', 0.55, [0.5502], 0.55, false, 0],
  ])(
    'a %s on %s from %s through %o counts %s',
    (writer, key, start, writes, final, counts, clicks) => {
      const { tub, sound } = makeTub({ [key]: start });
      tub.beginGesture(key);
      for (const value of writes) expect(tub.set(key, value, writer)).toBe(false);
      expect(tub.knobsTurned).toBe(0);
      expect(tub.endGesture(key)).toBe(counts);
      expect(tub.knobsTurned).toBe(counts ? 1 : 0);
      expect(tub[key]).toBe(final);
      expect(sound.click).toHaveBeenCalledTimes(clicks);
      expect(tub.endGesture(key)).toBe(false);
    },
  );

  it('keeps a gesture per control: two sticks pushed at once count one each', () => {
    const { tub } = makeTub();
    tub.beginGesture('jets');
    tub.beginGesture('drain');
    tub.set('jets', 0.9, 'stickDrag');
    tub.set('drain', 0.2, 'stickDrag');
    expect([tub.endGesture('jets'), tub.endGesture('drain')]).toEqual([true, true]);
    expect(tub.knobsTurned).toBe(2);
  });

  it('ends a gesture left open on a control when a new one begins there', () => {
    const { tub } = makeTub();
    tub.beginGesture('jets');
    tub.set('jets', 0.9, 'stickDrag');
    tub.beginGesture('jets');
    expect(tub.knobsTurned).toBe(1);
    tub.set('jets', 0.9005, 'stickDrag');
    expect(tub.endGesture('jets')).toBe(false);
  });

  it('counts a stick write outside any gesture never', () => {
    const { tub } = makeTub();
    tub.set('jets', 0.9, 'stickDrag');
    expect(tub.endGesture('jets')).toBe(false);
    expect(tub.knobsTurned).toBe(0);
  });

  it.each([
    ['jets', 2, 1],
    ['drain', -0.4, -0.4],
    ['heat', 1, 0],
  ])('leans %s by %s as %s', (key, amount, lean) => {
    const { tub } = makeTub();
    tub.setLean(key, amount);
    expect(tub.leanOf(key)).toBe(lean);
  });

  it('gives the verdict and the stats line from its state', () => {
    const { tub } = makeTub({ drain: 1 });
    tub.beginGesture('drain');
    tub.set('drain', 0.2, 'stickDrag');
    tub.endGesture('drain');
    tub.countPopped();
    tub.countPopped();
    expect(victoryVerdict(tub)).toBe(
      'Victory in a nearly drained tub. The board is concerned, but impressed.',
    );
    expect(victoryStats(tub, tub.soakSeconds(161))).toMatch(
      /^Controls steered: 1 · Bubbles managed: 2 · Soak time: 1:01 · AI tokens burned: /,
    );
  });

  describe('soak time', () => {
    it('has not begun before the first drawn frame, however long the tub loads', () => {
      const tub = new Tub({ click() {} });
      expect([tub.soakSeconds(0), tub.soakSeconds(506)]).toEqual([0, 0]);
    });

    it('counts from the first drawn frame only', () => {
      // loaded for 8:26, then soaked for two minutes
      const tub = new Tub({ click() {} });
      tub.startSoak(506);
      expect([tub.soakSeconds(506), tub.soakSeconds(626.5)]).toEqual([0, 120.5]);
      expect(victoryStats(tub, tub.soakSeconds(626.5))).toBe(
        'Controls steered: 0 · Bubbles managed: 0 · Soak time: 2:00 · AI tokens burned: 164,705',
      );
    });
  });

  it('keeps bursting until the window ends', () => {
    const { tub } = makeTub();
    tub.startBursts(12.6);
    expect([tub.isBursting(12.5), tub.isBursting(12.6)]).toEqual([true, false]);
  });
});
