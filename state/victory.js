// The VICTORY result from the tub's state: a verdict chosen by the controls, the soak
// time, a made-up score and the stats line. Plain functions, no DOM.

export const FALLBACK_VERDICTS = [
  'The bubbles are managed. HR has been notified.',
  'Knob rotation certified. The jacuzzi union approves.',
  'Heroic soaking. The bubbles salute you.',
  'Steam levels optimal. Morale at 100 percent.',
  'You pressed the button. The button pressed back. Everybody won.',
];

// Checked in order; the first rule that holds names the result. `drain` is the fill
// level: below 0.3 the tub is nearly empty.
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

/** The verdict for the five control values (`tub` may be any record holding them). */
export function victoryVerdict(tub, random = Math.random) {
  for (const [holds, text] of VERDICT_RULES) {
    if (holds(tub)) return text;
  }
  // random() may return values up to (but not including) 1; keep the index in range anyway.
  const index = Math.min(FALLBACK_VERDICTS.length - 1, Math.floor(random() * 5));
  return FALLBACK_VERDICTS[Math.max(0, index)];
}

export function victoryScore(tub, elapsedSeconds) {
  const elapsed = Number.isFinite(elapsedSeconds) && elapsedSeconds > 0 ? elapsedSeconds : 0;
  return roundHalfUp(
    47231 + 137 * tub.bubblesPopped + 8192 * tub.knobsTurned + 55 * elapsed ** 1.6,
  );
}

let scoreFormat = null;

export function formatScore(n) {
  scoreFormat ??= new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
  return scoreFormat.format(n);
}

export function victoryStats(tub, elapsedSeconds) {
  return [
    `Controls steered: ${tub.knobsTurned}`,
    `Bubbles managed: ${tub.bubblesPopped}`,
    `Soak time: ${formatSoakTime(elapsedSeconds)}`,
    `AI tokens burned: ${formatScore(victoryScore(tub, elapsedSeconds))}`,
  ].join(' \u00b7 ');
}
