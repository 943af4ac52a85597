// `npm run bench`: the CPU cost of one frame's scene steps at the heaviest state, in Node,
// through the page's own World: water, bubbles (bursts running), steam, puddles and the
// night dome fully shown, plus the candles and every decor item settling. Drawing is the
// GPU's and is not timed here. The crowded tub is rearranged every half second, so its worst
// frame is one where every candle and the duck look for their support again.
import '../tests/support/installCanvas.js';
import { PROFILED, profileWorld } from './bench/profile.js';
import { median, timeFrames } from './bench/timing.js';
import { buildHeaviestWorld, crowdTheTub, frameStep } from './bench/world.js';

const ITERATIONS = 5000;
/** Frames between two rearrangements of the crowded tub. */
const REARRANGE_EVERY = 30;

/** `betweenFrames(f)` runs after frame f, outside its time (f is -1 after the warm-up). */
function printFrame(label, parts, profile, betweenFrames = () => {}) {
  const perObject = PROFILED.map(() => new Float64Array(ITERATIONS));
  const spent = new Float64Array(PROFILED.length);
  const { frameMicros, worstMicros, worstCpuMicros } = timeFrames(frameStep(parts), {
    iterations: ITERATIONS,
    afterFrame(f) {
      profile.take(spent);
      betweenFrames(f);
      if (f < 0) return; // the warm-up's share
      for (let i = 0; i < spent.length; i++) perObject[i][f] = spent[i];
    },
  });
  console.log(label);
  PROFILED.forEach(([name], i) => {
    const micros = median(perObject[i]);
    const worst = Math.max(...perObject[i]);
    console.log(
      `  ${name.padEnd(14)} ${micros.toFixed(2).padStart(9)} µs  (worst ${worst.toFixed(1)} µs)`,
    );
  });
  console.log(
    `  median frame: ${frameMicros.toFixed(1)} µs, worst ${worstMicros.toFixed(1)} µs ` +
      `(${worstCpuMicros.toFixed(0)} µs of processor time)`,
  );
}

const parts = buildHeaviestWorld();
const profile = profileWorld(parts.world);
printFrame('decor at its start places:', parts, profile);
crowdTheTub(parts);
printFrame(
  `candles and the duck floating in the tub, rearranged every ${REARRANGE_EVERY} frames:`,
  parts,
  profile,
  (f) => {
    if (f % REARRANGE_EVERY === REARRANGE_EVERY - 1) crowdTheTub(parts, (f + 1) / REARRANGE_EVERY);
  },
);
