import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeAudio } from '../tests/support/fakeAudio.js';
import { SoundEngine } from './SoundEngine.js';

const BASE = 'app://localhost/index.html';
const CLIP_URL = 'app://localhost/audio/jacuzzi-ambience.mp3';
const CLIP_BYTES = new ArrayBuffer(16);
const CLIP = { duration: 24.08, numberOfChannels: 1 };

const ok = () => ({ ok: true, status: 200, arrayBuffer: async () => CLIP_BYTES });
const status = (code) => ({ ok: false, status: code, arrayBuffer: async () => CLIP_BYTES });

/** Lets every pending promise (the clip load) run to its end. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** An engine on the fake platform whose fetch answers from `responses` in turn. */
function makeEngine({ responses = [ok()], decode = () => CLIP } = {}) {
  const audio = createFakeAudio({ decode });
  const fetch = vi.fn(async () => {
    const next = responses.length > 1 ? responses.shift() : responses[0];
    if (next instanceof Error) throw next;
    return next;
  });
  const engine = new SoundEngine({
    AudioContextClass: audio.AudioContextClass,
    fetch,
    baseURI: BASE,
  });
  return { engine, audio, fetch, ctx: () => audio.contexts[0] };
}

/** An engine whose clip never arrives, so it stays on the blip fallback. */
async function fallbackEngine() {
  const made = makeEngine({ responses: [status(404)] });
  made.engine.resume();
  await settle();
  return made;
}

const oscillators = (ctx) => ctx.nodesOf('oscillator');

/** Blips and plops sounded so far; a plop is the voice whose pitch falls to 70 Hz. */
function fallbackCues(ctx) {
  const ends = oscillators(ctx).map((o) => o.frequency.events.at(-1).value);
  return { blips: ends.filter((f) => f !== 70).length, plops: ends.filter((f) => f === 70).length };
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('audio context lifecycle', () => {
  it('creates no context and plays nothing before the first resume', () => {
    const { engine, audio, fetch } = makeEngine();
    engine.ambience(5, 0.016, 1, 1);
    engine.click();
    engine.fanfare();
    engine.blip(1);
    engine.plop();
    expect(audio.contexts).toHaveLength(0);
    expect(fetch).not.toHaveBeenCalled();
  });

  it('creates one context with the master at 0.5 on the output, resumes it and loads the clip', async () => {
    const { engine, audio, fetch, ctx } = makeEngine();
    engine.resume();
    engine.resume();
    expect(audio.contexts).toHaveLength(1);
    expect(engine.master.gain.value).toBe(0.5);
    expect(engine.master.outputs).toEqual([ctx().destination]);
    expect(ctx().resumeCalls).toBe(1); // the second call found it running
    await settle();
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(fetch).toHaveBeenCalledWith(CLIP_URL);
  });

  it('muting before the first press creates the master silent; unmuting restores 0.5', () => {
    const { engine } = makeEngine();
    engine.setMuted(true);
    engine.resume();
    expect(engine.master.gain.value).toBe(0);
    engine.setMuted(false);
    expect(engine.master.gain.value).toBe(0.5);
  });

  it('reads the browser globals only when the first gesture comes', async () => {
    const engine = new SoundEngine();
    const audio = createFakeAudio();
    const fetch = vi.fn(async () => ok());
    vi.stubGlobal('AudioContext', audio.AudioContextClass);
    vi.stubGlobal('fetch', fetch);
    vi.stubGlobal('document', { baseURI: 'http://127.0.0.1:8000/' });
    engine.resume();
    await settle();
    expect(audio.contexts).toHaveLength(1);
    expect(fetch).toHaveBeenCalledWith('http://127.0.0.1:8000/audio/jacuzzi-ambience.mp3');
    expect(engine.ambienceGain).not.toBeNull();
  });

  it('stays silent without Web Audio and without throwing into the press handler', () => {
    vi.stubGlobal('AudioContext', undefined);
    const engine = new SoundEngine();
    expect(() => engine.resume()).not.toThrow();
    expect(engine.ctx).toBeNull();
    expect(() => engine.click()).not.toThrow();
  });
});

describe('ambience clip', () => {
  it('decodes the clip and loops it through its own gain of 0.12 into the master', async () => {
    const { engine, ctx } = makeEngine();
    engine.resume();
    await settle();
    const [source] = ctx().nodesOf('bufferSource');
    expect(ctx().decoded).toEqual([CLIP_BYTES]);
    expect(source.buffer).toBe(CLIP);
    expect(source.loop).toBe(true);
    expect(source.startedAt).toBe(0);
    expect(source.outputs).toEqual([engine.ambienceGain]);
    expect(engine.ambienceGain.gain.value).toBe(0.12);
    expect(engine.ambienceGain.outputs).toEqual([engine.master]);
    expect(engine.ambienceLoading).toBe(false);
  });

  it('starts no second load while one is in progress, and no second loop once playing', async () => {
    let answer;
    const { engine, fetch, ctx } = makeEngine();
    fetch.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    engine.resume();
    engine.resume();
    await settle();
    expect(engine.ambienceLoading).toBe(true);
    expect(fetch).toHaveBeenCalledTimes(1);
    answer(ok());
    await settle();
    engine.resume();
    engine.startAmbience();
    await settle();
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(ctx().nodesOf('bufferSource')).toHaveLength(1);
  });

  it.each([
    ['a 404', [status(404)], undefined],
    ['a network failure', [new TypeError('Failed to fetch')], undefined],
    [
      'an undecodable clip',
      [ok()],
      () => {
        throw new Error('EncodingError');
      },
    ],
  ])(
    'after %s it stays on the blip fallback and the next resume retries',
    async (_, responses, decode) => {
      const { engine, fetch, ctx } = makeEngine({ responses: [...responses, ok()], decode });
      engine.resume();
      await settle();
      expect(engine.ambienceBuffer).toBeNull();
      expect(engine.ambienceGain).toBeNull();
      expect(engine.ambienceLoading).toBe(false);
      engine.ambience(1, 0.016, 0.6, 0.4);
      expect(oscillators(ctx())).toHaveLength(1); // a blip stands in for the loop
      engine.resume();
      await settle();
      expect(fetch).toHaveBeenCalledTimes(2);
    },
  );

  it('does not decode the body of an unsuccessful response', async () => {
    const { engine, ctx } = await fallbackEngine();
    expect(ctx().decoded).toHaveLength(0);
    expect(engine.ambienceBuffer).toBeNull();
  });

  it.each([
    ['the initial controls', 0.6, 0.4, 0.2652],
    ['everything off', 0, 0, 0.05],
    ['everything full', 1, 1, 0.45],
    ['bubbles without jets', 1, 0, 0.27],
  ])(
    'steers the loop gain for %s to %f with a 0.5 s time constant',
    async (_, bubbles, jets, target) => {
      const { engine, ctx } = makeEngine();
      engine.resume();
      await settle();
      ctx().currentTime = 12.5;
      engine.ambience(3, 0.016, bubbles, jets);
      const events = engine.ambienceGain.gain.events;
      expect(events).toHaveLength(1);
      expect(events[0].type).toBe('target');
      expect(events[0].value).toBeCloseTo(target, 10);
      expect(events[0].time).toBe(12.5);
      expect(events[0].timeConstant).toBe(0.5);
      expect(oscillators(ctx())).toHaveLength(0); // no blips while the loop plays
    },
  );

  it('leaves the loop gain alone while muted', async () => {
    const { engine } = makeEngine();
    engine.resume();
    await settle();
    engine.setMuted(true);
    engine.ambience(1, 0.016, 1, 1);
    expect(engine.ambienceGain.gain.events).toHaveLength(0);
  });
});

describe('blip and plop fallback', () => {
  it.each([
    // bubbles, jets, random, interval
    [1, 1, 0, 0.06],
    [1, 1, 0.999999, 0.14],
    [0.6, 0.4, 0.5, 0.4653],
    [0.0546, 0, 0.75, 0.8765766],
  ])(
    'bubbles %f, jets %f, random %f: next blip after %f s',
    async (bubbles, jets, random, interval) => {
      const { engine, ctx } = await fallbackEngine();
      vi.spyOn(Math, 'random').mockReturnValue(random);
      engine.ambience(10, 0.016, bubbles, jets);
      expect(engine.nextBlip - 10).toBeCloseTo(interval, 6);
      expect(fallbackCues(ctx()).blips).toBe(1);
      engine.ambience(10 + interval - 0.001, 0.016, bubbles, jets);
      expect(fallbackCues(ctx()).blips).toBe(1);
      engine.ambience(10 + interval, 0.016, bubbles, jets);
      expect(fallbackCues(ctx()).blips).toBe(2);
    },
  );

  it.each([
    ['no bubbles', 0, 0, 0, 1],
    ['activity just below 0.03', 0, 0, 0.054, 0],
    ['jets at 0.5', 1, 0, 1, 0.5],
    ['jets above 0.5', 1, 1, 1, 0.51],
  ])('with %s: %i blips and %i plops', async (_, blips, plops, bubbles, jets) => {
    const { engine, ctx } = await fallbackEngine();
    engine.ambience(1, 0.016, bubbles, jets);
    expect(fallbackCues(ctx())).toEqual({ blips, plops });
  });

  it('schedules the next plop 0.4 to 1.1 s on', async () => {
    const { engine } = await fallbackEngine();
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    engine.ambience(7, 0.016, 1, 1);
    expect(engine.nextPlop).toBeCloseTo(7.75, 10);
  });

  it('makes no sound while muted and fires a due blip on the first frame after unmuting', async () => {
    const { engine, ctx } = await fallbackEngine();
    engine.setMuted(true);
    engine.ambience(1, 0.016, 1, 1);
    engine.click();
    engine.fanfare();
    expect(oscillators(ctx())).toHaveLength(0);
    engine.setMuted(false);
    engine.ambience(1.02, 0.016, 1, 1);
    expect(oscillators(ctx()).length).toBeGreaterThan(0);
  });
});

describe('cues', () => {
  /** The recorded shape of one voice: wave, pitch and level automation, start and stop. */
  function voice(osc) {
    const [gain] = osc.outputs;
    return {
      type: osc.type,
      frequency: osc.frequency.events,
      gain: gain.gain.events,
      start: osc.startedAt,
      stop: osc.stoppedAt,
      toMaster: gain.outputs[0],
    };
  }

  it.each([
    [
      'click',
      (e) => e.click(),
      'triangle',
      [
        { type: 'set', value: 880, time: 2 },
        { type: 'ramp', value: 440, time: 2.06 },
      ],
      [
        { type: 'set', value: 0.06, time: 2 },
        { type: 'ramp', value: 0.0001, time: 2.08 },
      ],
      2.1,
    ],
    [
      'blip',
      (e) => e.blip(0.5),
      'sine',
      [
        { type: 'set', value: 1050, time: 2 },
        { type: 'ramp', value: 367.5, time: 2.14 },
      ],
      [
        { type: 'set', value: 0.06, time: 2 },
        { type: 'ramp', value: 0.0001, time: 2.16 },
      ],
      2.18,
    ],
    [
      'plop',
      (e) => e.plop(),
      'sine',
      [
        { type: 'set', value: 280, time: 2 },
        { type: 'ramp', value: 70, time: 2.08 },
      ],
      [
        { type: 'set', value: 0.05, time: 2 },
        { type: 'ramp', value: 0.0001, time: 2.1 },
      ],
      2.12,
    ],
  ])(
    '%s: wave, pitch glide, envelope and stop time',
    async (_, play, type, frequency, gain, stop) => {
      const { engine, ctx } = await fallbackEngine();
      vi.spyOn(Math, 'random').mockReturnValue(0.5);
      ctx().currentTime = 2;
      play(engine);
      const osc = oscillators(ctx());
      expect(osc).toHaveLength(1);
      const v = voice(osc[0]);
      expect(v.type).toBe(type);
      expect(v.start).toBe(2);
      expect(v.stop).toBeCloseTo(stop, 10);
      expect(v.toMaster).toBe(engine.master);
      for (const [got, want] of [
        [v.frequency, frequency],
        [v.gain, gain],
      ]) {
        expect(got).toHaveLength(want.length);
        want.forEach((w, i) => {
          expect(got[i].type).toBe(w.type);
          expect(got[i].value).toBeCloseTo(w.value, 10);
          expect(got[i].time).toBeCloseTo(w.time, 10);
        });
      }
    },
  );

  it('fanfare: a four-note triangle arpeggio, then a three-note sine chord', async () => {
    const { engine, ctx } = await fallbackEngine();
    ctx().currentTime = 1;
    engine.fanfare();
    const voices = oscillators(ctx()).map(voice);
    expect(voices).toHaveLength(7);
    const t0 = 1.02;
    const notes = [
      ...[523.25, 659.25, 783.99, 1046.5].map((f, k) => [
        'triangle',
        f,
        t0 + 0.14 * k,
        0.16,
        0.02,
        0.34,
        0.36,
      ]),
      ...[1046.5, 783.99, 659.25].map((f) => ['sine', f, t0 + 0.56, 0.1, 0.04, 1.1, 1.15]),
    ];
    notes.forEach(([type, f, start, peak, attack, release, stop], i) => {
      const v = voices[i];
      const osc = oscillators(ctx())[i];
      expect(v.type).toBe(type);
      expect(osc.frequency.value).toBe(f);
      expect(v.start).toBeCloseTo(start, 10);
      expect(v.stop).toBeCloseTo(start + stop, 10);
      expect(v.gain.map((e) => e.type)).toEqual(['set', 'ramp', 'ramp']);
      expect(v.gain.map((e) => e.value)).toEqual([0.0001, peak, 0.0001]);
      expect(v.gain[0].time).toBeCloseTo(start, 10);
      expect(v.gain[1].time).toBeCloseTo(start + attack, 10);
      expect(v.gain[2].time).toBeCloseTo(start + release, 10);
      expect(v.toMaster).toBe(engine.master);
    });
    const end = Math.max(...voices.map((v) => v.stop));
    expect(end - 1).toBeCloseTo(1.73, 10);
  });

  it('drops a cue voice from the graph when it ends', async () => {
    const { engine, ctx } = await fallbackEngine();
    engine.click();
    const [osc] = oscillators(ctx());
    const [gain] = osc.outputs;
    osc.onended();
    expect(gain.outputs).toEqual([]);
  });
});
