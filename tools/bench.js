// `npm run bench`: the median cost of one frame's scene updates at the heaviest state, in Node.
// More objects join by adding their steps to the list below.
import '../tests/support/installCanvas.js';
import { Scene } from 'three';
import { heaviestState, waterEffectsSteps } from './bench/waterEffects.js';
import { timeFrames } from './bench/timing.js';

const scene = new Scene();
const state = heaviestState();
const steps = [...waterEffectsSteps(scene, state)];

const { frameMicros, steps: perStep } = timeFrames(steps);
for (const { name, micros } of perStep) {
  console.log(`  ${name.padEnd(14)} ${micros.toFixed(2).padStart(9)} µs`);
}
console.log(`median frame: ${frameMicros.toFixed(1)} µs (${steps.length} steps)`);
