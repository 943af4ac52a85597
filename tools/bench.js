// The share of each scene object in one frame at the heaviest state, in Node, through the
// page's own World (`npm run bench` runs it after the frame timings of
// tools/bench/frame.bench.js): the median microseconds each object's per-frame step
// spends, and its worst. The crowded tub is rearranged every REARRANGE_EVERY frames,
// outside the frames' time, so every candle and the duck look for their support again.
import '../tests/support/installCanvas.js';
import { median } from '../tests/support/median.js';
import { PROFILED, profileWorld } from './bench/profile.js';
import { buildHeaviestWorld, crowdTheTub, frameStep } from './bench/world.js';

const DT = 1 / 60;
const WARMUP = 600;
const FRAMES = 5000;
const REARRANGE_EVERY = 30;

/** Runs the frames and prints each profiled object's median and worst microseconds. */
function printShares(label, parts, betweenFrames = () => {}) {
  const profile = profileWorld(parts.world);
  const step = frameStep(parts);
  const perObject = PROFILED.map(() => new Float64Array(FRAMES));
  const spent = new Float64Array(PROFILED.length);
  let time = 0;
  for (let f = -WARMUP; f < FRAMES; f++) {
    time += DT;
    step.run(DT, time);
    profile.take(spent);
    if (f >= 0) spent.forEach((micros, i) => (perObject[i][f] = micros));
    betweenFrames(f);
  }
  console.log(label);
  PROFILED.forEach(([name], i) => {
    const worst = Math.max(...perObject[i]);
    const typical = median(perObject[i]).toFixed(2).padStart(9);
    console.log(`  ${name.padEnd(14)} ${typical} µs  (worst ${worst.toFixed(1)} µs)`);
  });
}

printShares('each object at the decor start places:', buildHeaviestWorld());
const crowded = buildHeaviestWorld();
crowdTheTub(crowded);
printShares(
  `each object with candles and the duck in the tub, rearranged every ${REARRANGE_EVERY} frames:`,
  crowded,
  (f) => {
    if (f >= 0 && f % REARRANGE_EVERY === REARRANGE_EVERY - 1)
      crowdTheTub(crowded, (f + 1) / REARRANGE_EVERY);
  },
);
