// The page's only source of sound: the ambience loop whose loudness follows the
// bubbles and jets, and four synthesized cues (blip, plop, click, fanfare). All of it
// runs through one master gain, which doubles as the mute switch.

const AMBIENCE_PATH = 'audio/jacuzzi-ambience.mp3';
const MASTER_ON = 0.5;
const AMBIENCE_START_GAIN = 0.12;
const LOOP_TIME_CONSTANT = 0.5;
const SILENT = 0.0001; // exponential ramps cannot reach 0

const ARPEGGIO = [523.25, 659.25, 783.99, 1046.5]; // C5 E5 G5 C6
const CHORD = [1046.5, 783.99, 659.25];

/** Gain of the ambience loop for the given activity: 0.05 at rest up to 0.45. */
export function loopGainTarget(bubbles, jets) {
  const r = activity(bubbles, jets);
  return 0.05 + 0.4 * Math.min(1, r + 0.25 * jets);
}

/** How busy the water sounds: bubbles, lifted by the jets. */
export function activity(bubbles, jets) {
  return bubbles * (0.55 + 0.45 * jets);
}

export class SoundEngine {
  #AudioContextClass;
  #fetch;
  #baseURI;

  /**
   * The platform pieces may be injected (tests); otherwise the browser's own are
   * looked up when first needed, never at import or construction.
   */
  constructor({ AudioContextClass, fetch, baseURI } = {}) {
    this.#AudioContextClass = AudioContextClass;
    this.#fetch = fetch;
    this.#baseURI = baseURI;
    this.ctx = null;
    this.master = null;
    this.nextBlip = 0;
    this.nextPlop = 0;
    this.ambienceBuffer = null;
    this.ambienceGain = null;
    this.ambienceLoading = false;
    this.muted = false;
  }

  /** Called from every user gesture that may unlock audio. */
  resume() {
    if (!this.ctx && !this.#createContext()) return;
    if (this.ctx.state === 'suspended') {
      // Without a user gesture this may be refused; a later gesture tries again.
      Promise.resolve(this.ctx.resume()).catch(() => {});
    }
    if (!this.ambienceBuffer && !this.ambienceLoading) this.loadAmbience();
  }

  /** Fetches and decodes the clip, then starts the loop. Failures fall back to blips. */
  async loadAmbience() {
    if (!this.ctx || this.ambienceLoading) return;
    this.ambienceLoading = true;
    try {
      const url = new URL(AMBIENCE_PATH, this.#baseURI ?? globalThis.document.baseURI);
      const fetchClip = this.#fetch ?? globalThis.fetch;
      const response = await fetchClip.call(globalThis, url.href);
      if (!response.ok) throw new Error(`ambience ${response.status}`);
      const bytes = await response.arrayBuffer();
      this.ambienceBuffer = await this.ctx.decodeAudioData(bytes);
      this.startAmbience();
    } catch {
      // The clip is optional: stay on the blip fallback and retry at the next resume.
      this.ambienceBuffer = null;
    } finally {
      this.ambienceLoading = false;
    }
  }

  startAmbience() {
    if (!this.ctx || !this.master || !this.ambienceBuffer || this.ambienceGain) return;
    const source = this.ctx.createBufferSource();
    source.buffer = this.ambienceBuffer;
    source.loop = true;
    const gain = this.ctx.createGain();
    gain.gain.value = AMBIENCE_START_GAIN;
    source.connect(gain);
    gain.connect(this.master);
    source.start();
    this.ambienceGain = gain;
  }

  setMuted(muted) {
    this.muted = muted;
    if (this.master) this.master.gain.value = muted ? 0 : MASTER_ON;
  }

  /** Once per processed frame: steer the loop's gain, or sound the fallback cues. */
  ambience(time, dt, bubbles, jets) {
    if (!this.ctx || !this.master || this.muted) return;
    const r = activity(bubbles, jets);
    if (this.ambienceGain) {
      const target = loopGainTarget(bubbles, jets);
      this.ambienceGain.gain.setTargetAtTime(target, this.ctx.currentTime, LOOP_TIME_CONSTANT);
      return;
    }
    if (r < 0.03) return;
    if (time >= this.nextBlip) {
      this.nextBlip = time + Math.max(0.09, 0.75 - 0.65 * r) * (0.6 + 0.8 * Math.random());
      this.blip(r);
    }
    if (jets > 0.5 && time >= this.nextPlop) {
      this.nextPlop = time + 0.4 + 0.7 * Math.random();
      this.plop();
    }
  }

  blip(level) {
    if (!this.ctx || !this.master) return;
    const now = this.ctx.currentTime;
    const f = 500 + 1100 * Math.random();
    this.#tone('sine', now, now + 0.18, f, 0.35 * f, now + 0.14, 0.03 + 0.06 * level, now + 0.16);
  }

  plop() {
    if (!this.ctx || !this.master) return;
    const now = this.ctx.currentTime;
    this.#tone('sine', now, now + 0.12, 220 + 120 * Math.random(), 70, now + 0.08, 0.05, now + 0.1);
  }

  click() {
    if (!this.ctx || !this.master || this.muted) return;
    const now = this.ctx.currentTime;
    this.#tone('triangle', now, now + 0.1, 880, 440, now + 0.06, 0.06, now + 0.08);
  }

  fanfare() {
    if (!this.ctx || !this.master || this.muted) return;
    const t0 = this.ctx.currentTime + 0.02;
    for (let k = 0; k < ARPEGGIO.length; k++) {
      this.#swell('triangle', ARPEGGIO[k], t0 + 0.14 * k, 0.16, 0.02, 0.34, 0.36);
    }
    const chordStart = t0 + 0.56;
    for (const f of CHORD) this.#swell('sine', f, chordStart, 0.1, 0.04, 1.1, 1.15);
  }

  #createContext() {
    const AudioContextClass = this.#AudioContextClass ?? globalThis.AudioContext;
    if (!AudioContextClass) return false; // no Web Audio here: stay silent
    try {
      this.ctx = new AudioContextClass();
    } catch {
      return false; // the platform refused; a later gesture tries again
    }
    this.master = this.ctx.createGain();
    this.master.gain.value = this.muted ? 0 : MASTER_ON;
    this.master.connect(this.ctx.destination);
    return true;
  }

  /** A falling one-shot: pitch glides from f0 to f1 while the level decays. */
  #tone(type, start, stop, f0, f1, glideEnd, level, fadeEnd) {
    const { osc, gain } = this.#voice(type);
    osc.frequency.setValueAtTime(f0, start);
    osc.frequency.exponentialRampToValueAtTime(f1, glideEnd);
    gain.gain.setValueAtTime(level, start);
    gain.gain.exponentialRampToValueAtTime(SILENT, fadeEnd);
    osc.start(start);
    osc.stop(stop);
  }

  /** A held note that swells to `peak` after `attack` and fades out by `release`. */
  #swell(type, frequency, start, peak, attack, release, stopAfter) {
    const { osc, gain } = this.#voice(type);
    osc.frequency.value = frequency;
    gain.gain.setValueAtTime(SILENT, start);
    gain.gain.exponentialRampToValueAtTime(peak, start + attack);
    gain.gain.exponentialRampToValueAtTime(SILENT, start + release);
    osc.start(start);
    osc.stop(start + stopAfter);
  }

  /** An oscillator feeding its own gain into the master; both are dropped once it stops. */
  #voice(type) {
    const osc = this.ctx.createOscillator();
    osc.type = type;
    const gain = this.ctx.createGain();
    osc.connect(gain);
    gain.connect(this.master);
    osc.onended = () => gain.disconnect();
    return { osc, gain };
  }
}
