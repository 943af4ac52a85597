// Pure rules of the overlay: verdict, soak time, score, console steps and drawing values.
// Nothing here touches the document, so Node tests reach every rule directly.
import { clamp01 } from '../sim/tubState.js';

export const ARC_LENGTH = 2 * Math.PI * 29.5;
export const DIAL_GAIN = 1 / 180;
export const WHEEL_GAIN = 1 / 220;
export const CONSOLE_STEPS = 20;
export const CONSOLE_MEDIA_QUERY = '(max-width: 720px)';

export const FALLBACK_VERDICTS = [
  'The bubbles are managed. HR has been notified.',
  'Knob rotation certified. The jacuzzi union approves.',
  'Heroic soaking. The bubbles salute you.',
  'Steam levels optimal. Morale at 100 percent.',
  'You pressed the button. The button pressed back. Everybody won.',
];

// Checked in order; the first rule that holds names the result.
const VERDICT_RULES = [
  [
    (s) => s.drain < 0.3 && s.bubbles < 0.2,
    'You won an empty tub. Minimalist management at its finest.',
  ],
  [(s) => s.drain < 0.3, 'Victory in a nearly drained tub. The board is concerned, but impressed.'],
  [(s) => s.heat < 0.2, 'Victory in ice-cold water. The penguin school of jacuzzi management.'],
  [
    (s) => s.jets < 0.2 && s.bubbles < 0.15,
    'You won with everything switched off. Zen master strategy.',
  ],
  [(s) => s.lights > 0.7, 'Disco victory. The bubbles never stood a chance.'],
  [
    (s) => s.bubbles > 0.9 && s.jets > 0.8,
    'Absolute bubble chaos. Certified Senior Bubble Officer.',
  ],
];

/** Nearest integer, halves towards +infinity. */
export function roundHalfUp(x) {
  return Math.floor(x + 0.5);
}

/** One decimal place, halves towards +infinity. */
export function roundHalfUp1(x) {
  return Math.floor(x * 10 + 0.5) / 10;
}

/** "m:ss" without an hour field; anything that is not a time of at least 0 reads 0:00. */
export function formatSoakTime(seconds) {
  const t = Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
  const minutes = Math.floor(t / 60);
  const secs = Math.floor(t % 60);
  return `${minutes}:${secs < 10 ? '0' : ''}${secs}`;
}

export function victoryVerdict(state, random = Math.random) {
  for (const [holds, text] of VERDICT_RULES) {
    if (holds(state)) return text;
  }
  // random() may return values up to (but not including) 1; keep the index in range anyway.
  const index = Math.min(FALLBACK_VERDICTS.length - 1, Math.floor(random() * 5));
  return FALLBACK_VERDICTS[Math.max(0, index)];
}

export function victoryScore(state, elapsedSeconds) {
  const elapsed = Number.isFinite(elapsedSeconds) && elapsedSeconds > 0 ? elapsedSeconds : 0;
  return roundHalfUp(
    47231 + 137 * state.bubblesPopped + 8192 * state.knobsTurned + 55 * elapsed ** 1.6,
  );
}

let scoreFormat = null;

export function formatScore(n) {
  scoreFormat ??= new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
  return scoreFormat.format(n);
}

export function victoryStats(state, elapsedSeconds) {
  return [
    `Controls steered: ${state.knobsTurned}`,
    `Bubbles managed: ${state.bubblesPopped}`,
    `Soak time: ${formatSoakTime(elapsedSeconds)}`,
    `AI tokens burned: ${formatScore(victoryScore(state, elapsedSeconds))}`,
  ].join(' \u00b7 ');
}

/** A console change clicks when it crosses a multiple of 1/20. */
export function consoleStep(before, after) {
  return Math.floor(before * CONSOLE_STEPS) !== Math.floor(after * CONSOLE_STEPS);
}

/** Value of a console drag: moving up raises it; `gain` is per pixel. */
export function consoleDragValue(valueAtPress, yAtPress, clientY, gain) {
  return clamp01(valueAtPress + (yAtPress - clientY) * gain);
}

/** Writes one console value into the state; true when the change should click. */
export function setConsoleValue(state, key, value) {
  const before = state[key];
  state[key] = clamp01(value);
  return consoleStep(before, state[key]);
}

export function dialStyle(v) {
  return {
    transform: `rotate(${-135 + 270 * v}deg)`,
    dashOffset: ARC_LENGTH * (1 - v),
  };
}

export function wheelStyle(v) {
  return {
    backgroundPositionY: `${roundHalfUp1(-110 * v)}px`,
    text: String(roundHalfUp(100 * v)),
  };
}

/**
 * Whether the console can be shown in this window: the styles display it only in
 * narrow windows, so opening it anywhere else would hide VICTORY with no way back.
 */
export function consoleFitsWindow(win) {
  if (!win) return false;
  if (typeof win.matchMedia === 'function') {
    const query = win.matchMedia(CONSOLE_MEDIA_QUERY);
    if (query && typeof query.matches === 'boolean') return query.matches;
  }
  return win.innerWidth <= 720;
}
