// Synthesizes the hot-tub ambience bed as 16-bit mono PCM at 32 kHz and writes it
// as a WAV file: node tools/ambience/synth.mjs <out.wav>
//
// The clip loops forever, so every part of it is periodic in the clip length:
// bubble events wrap around the end, slow modulations complete whole cycles, and
// every filter runs twice over the signal so its state at the start is the state
// it had at the end. The end therefore flows into the start sample for sample.
import { writeFileSync } from 'node:fs';

export const RATE = 32000;
// 667 MPEG frames of 1152 samples: with the encoder's 576-sample delay and its
// minimal end padding this fills exactly 668 audio frames after the Info frame.
export const LOOP_SAMPLES = 667 * 1152;

/** Small seeded generator so a regeneration gives the same clip. */
function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** RBJ biquad coefficients for a low- or high-pass of quality q. */
function biquad(kind, freq, q) {
  const w = (2 * Math.PI * freq) / RATE;
  const cos = Math.cos(w);
  const alpha = Math.sin(w) / (2 * q);
  const a0 = 1 + alpha;
  const b1 = kind === 'low' ? 1 - cos : -(1 + cos);
  const b0 = Math.abs(b1) / 2;
  return { b0: b0 / a0, b1: b1 / a0, b2: b0 / a0, a1: (-2 * cos) / a0, a2: (1 - alpha) / a0 };
}

/**
 * Filters `x` as if it repeated forever: a first pass settles the state on the
 * whole signal, the second pass (starting from that state) gives the output.
 */
function filterCircular(x, { b0, b1, b2, a1, a2 }) {
  const y = new Float64Array(x.length);
  let x1 = 0;
  let x2 = 0;
  let y1 = 0;
  let y2 = 0;
  for (let pass = 0; pass < 2; pass++) {
    for (let n = 0; n < x.length; n++) {
      const out = b0 * x[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x[n];
      y2 = y1;
      y1 = out;
      y[n] = out;
    }
  }
  return y;
}

function chain(x, ...stages) {
  return stages.reduce((signal, stage) => filterCircular(signal, stage), x);
}

function noise(random, length) {
  const x = new Float64Array(length);
  for (let n = 0; n < length; n++) x[n] = random() * 2 - 1;
  return x;
}

function rms(x) {
  let sum = 0;
  for (let n = 0; n < x.length; n++) sum += x[n] * x[n];
  return Math.sqrt(sum / x.length);
}

/** A slow swell: whole cycles per loop, so it ends where it began. */
function swell(random, length, cycles, depth) {
  const phases = cycles.map(() => random() * 2 * Math.PI);
  const env = new Float64Array(length);
  for (let n = 0; n < length; n++) {
    let v = 1;
    for (let i = 0; i < cycles.length; i++) {
      v += depth[i] * Math.sin((2 * Math.PI * cycles[i] * n) / length + phases[i]);
    }
    env[n] = v;
  }
  return env;
}

/**
 * One gas bubble ringing at its resonance (a damped sine whose pitch rises as it
 * nears the surface), added at `start` and wrapped around the loop end.
 */
function addBubble(out, start, freq, tau, amp, rise) {
  const length = out.length;
  const duration = Math.ceil(6 * tau * RATE);
  const attack = Math.max(8, Math.round(0.0006 * RATE));
  let phase = 0;
  for (let i = 0; i < duration; i++) {
    const t = i / RATE;
    const f = freq * (1 + (rise * t) / (6 * tau));
    phase += (2 * Math.PI * f) / RATE;
    const a = i < attack ? Math.sin((Math.PI / 2) * (i / attack)) ** 2 : 1;
    out[(start + i) % length] += amp * a * Math.exp(-t / tau) * Math.sin(phase);
  }
}

/** A bright tick of a bubble bursting at the surface. */
function addPop(out, start, random, amp) {
  const length = out.length;
  const duration = Math.round((0.002 + random() * 0.005) * RATE);
  for (let i = 0; i < duration; i++) {
    const a = Math.sin((Math.PI * i) / duration) ** 2;
    out[(start + i) % length] += amp * a * (random() * 2 - 1);
  }
}

export function synthesize(length = LOOP_SAMPLES, seed = 0x7ab5) {
  const random = mulberry32(seed);

  // The churn of the jets: filtered noise slowed to a few surges a second, used
  // both as the bed's loudness and as the bubbling density.
  const churnRaw = chain(noise(random, length), biquad('low', 1.2, 0.7), biquad('low', 1.2, 0.7));
  const churnScale = 1 / (rms(churnRaw) * 4);
  const churn = new Float64Array(length);
  const slow = swell(random, length, [2, 5, 9], [0.18, 0.1, 0.06]);
  for (let n = 0; n < length; n++) {
    churn[n] = Math.max(0.45, slow[n] * (1 + churnRaw[n] * churnScale));
  }

  // Water moving in the tub: a soft band of noise plus a low rumble.
  const hiss = chain(
    noise(random, length),
    biquad('high', 220, 0.7),
    biquad('low', 2400, 0.7),
    biquad('low', 3200, 0.6),
  );
  const rumble = chain(
    noise(random, length),
    biquad('high', 35, 0.7),
    biquad('low', 170, 0.8),
    biquad('low', 220, 0.7),
  );
  const hissGain = 0.05 / rms(hiss);
  const rumbleGain = 0.075 / rms(rumble);

  const bed = new Float64Array(length);
  for (let n = 0; n < length; n++) {
    bed[n] = churn[n] * (hiss[n] * hissGain + 0.8 * rumble[n] * rumbleGain);
  }

  // Bubbles: thinned by the churn so they come in clusters with the surges.
  const bubbles = new Float64Array(length);
  const seconds = length / RATE;
  for (let k = 0; k < 44 * seconds; k++) {
    const start = Math.floor(random() * length);
    if (random() > churn[start] * 0.8) continue;
    const freq = Math.exp(Math.log(320) + random() * Math.log(2400 / 320));
    const q = 9 + random() * 16;
    const tau = q / (Math.PI * freq);
    const amp = (0.09 + random() * 0.22) * Math.sqrt(700 / freq);
    addBubble(bubbles, start, freq, tau, amp, 0.1 + random() * 0.35);
  }
  // The odd big bubble from a jet: a low glug.
  for (let k = 0; k < 1.6 * seconds; k++) {
    const start = Math.floor(random() * length);
    const freq = 110 + random() * 150;
    addBubble(
      bubbles,
      start,
      freq,
      (6 + random() * 4) / (Math.PI * freq),
      0.16,
      0.3 + random() * 0.3,
    );
  }

  // Surface pops, softened to a sparkle rather than clicks.
  const popsRaw = new Float64Array(length);
  for (let k = 0; k < 14 * seconds; k++) {
    const start = Math.floor(random() * length);
    addPop(popsRaw, start, random, 0.05 + random() * 0.12);
  }
  const pops = chain(popsRaw, biquad('high', 1800, 0.7), biquad('low', 7000, 0.7));

  // Mix, take out any DC, and round the rare peaks off smoothly.
  const mixRaw = new Float64Array(length);
  for (let n = 0; n < length; n++) mixRaw[n] = bed[n] + bubbles[n] + pops[n];
  if (process.env.AMBIENCE_DEBUG)
    console.error({ bed: rms(bed), bubbles: rms(bubbles), pops: rms(pops) });
  const mix = filterCircular(mixRaw, biquad('high', 25, 0.7));
  const level = 0.11 / rms(mix);
  const ceiling = 0.7;
  const out = new Float64Array(length);
  for (let n = 0; n < length; n++) out[n] = ceiling * Math.tanh((mix[n] * level) / ceiling);
  return out;
}

/** 16-bit little-endian mono WAV with a little TPDF dither. */
export function toWav(samples, seed = 0x51de) {
  const random = mulberry32(seed);
  const data = Buffer.alloc(samples.length * 2);
  for (let n = 0; n < samples.length; n++) {
    const dither = (random() - random()) / 32768;
    const v = Math.round(Math.max(-1, Math.min(1, samples[n] + dither)) * 32767);
    data.writeInt16LE(v, n * 2);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20); // PCM
  header.writeUInt16LE(1, 22); // mono
  header.writeUInt32LE(RATE, 24);
  header.writeUInt32LE(RATE * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const target = process.argv[2];
  if (!target) {
    console.error('usage: node synth.mjs <out.wav>');
    process.exit(2);
  }
  writeFileSync(target, toWav(synthesize()));
}
