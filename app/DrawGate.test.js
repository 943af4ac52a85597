// The draw gate with fakes that record what each frame asked of them.
import { describe, expect, it } from 'vitest';
import { DrawGate } from './DrawGate.js';

/** A gate over fakes; `ready` lists the preparation's answers frame by frame. */
function gateWith({ lost = false, overlay = [], ready = [], settle = [], lowers = [] } = {}) {
  const calls = [];
  const quality = {
    compileProgress: 0.5,
    stepPreparation: () => (calls.push('prepare'), ready.length ? ready.shift() : true),
    sample: (raw) => (calls.push(`sample ${raw}`), lowers.length ? lowers.shift() : false),
    commitPixelRatio: () => calls.push('commit'),
  };
  const gate = new DrawGate({
    overlayFirst: { consumeFrame: () => (overlay.length ? overlay.shift() : false) },
    contextLoss: {
      lost,
      consumeSettleFrame: () => (settle.length ? settle.shift() : false),
    },
    quality,
    loading: { compiling: (p) => calls.push(`compiling ${p}`) },
  });
  return { gate, calls };
}

describe('the draw gate', () => {
  it.each([
    ['a frame with nothing pending', {}, true, ['prepare', 'sample 0.02', 'commit']],
    ['a lost context', { lost: true }, false, []],
    ['a frame taken by the overlay', { overlay: [true] }, false, []],
    ['a tier still compiling', { ready: [false] }, false, ['prepare', 'compiling 0.5']],
    ['a settling frame after a return', { settle: [true] }, true, ['prepare', 'commit']],
    ['a judgement that lowers the tier', { lowers: [true] }, false, ['prepare', 'sample 0.02']],
  ])('%s', (_name, setup, draws, calls) => {
    const f = gateWith(setup);
    expect(f.gate.step(0.02)).toBe(draws);
    expect(f.calls).toEqual(calls);
  });

  it('prepares the tier once a frame, and draws the frame after the last step', () => {
    const f = gateWith({ ready: [false, false, true] });
    const drawn = [0, 1, 2].map(() => f.gate.step(0.02));
    expect(drawn).toEqual([false, false, true]);
    expect(f.calls.filter((call) => call === 'prepare')).toHaveLength(3);
  });
});
