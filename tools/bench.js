// `npm run bench`: the median CPU cost of one frame's updates at the heaviest state, in Node:
// water, bubbles (bursts running), steam, puddles and the night dome fully shown, plus the
// candles and every decor item settling. Drawing is the GPU's and is not timed here.
import '../tests/support/installCanvas.js';
import { Scene } from 'three';
import { heaviestState, waterEffectsSteps } from './bench/waterEffects.js';
import { buildDecorScene, crowdTheTub, decorSteps } from './bench/decor.js';
import { timeFrames } from './bench/timing.js';

function printFrame(label, steps) {
  const { frameMicros, steps: perStep } = timeFrames(steps);
  console.log(label);
  for (const { name, micros } of perStep) {
    console.log(`  ${name.padEnd(14)} ${micros.toFixed(2).padStart(9)} µs`);
  }
  console.log(`  median frame: ${frameMicros.toFixed(1)} µs (${steps.length} steps)`);
}

const state = heaviestState();
const effects = waterEffectsSteps(new Scene(), state);
const decor = buildDecorScene(new Scene(), state);

printFrame('decor at its start places:', [...effects, ...decorSteps(decor)]);
crowdTheTub(decor);
printFrame('candles and the duck floating in the tub:', [...effects, ...decorSteps(decor)]);
