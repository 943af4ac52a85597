// `npm run bench` (with tools/bench.js): the CPU cost of one frame's scene steps at the
// heaviest state, in Node, through the page's own World: water, bubbles (bursts running),
// steam, puddles and the night dome fully shown, plus the candles and every decor item
// settling; and the decor's settling on its own, with supports remembered and with every
// ray cast. Drawing is the GPU's and is not timed here. The crowded tub is rearranged every
// REARRANGE_EVERY frames, so its worst frame is one where every candle and the duck look
// for their support again.
import '../../tests/support/installCanvas.js';
import { bench, describe } from 'vitest';
import { buildHeaviestWorld, crowdTheTub, frameStep } from './world.js';

const DT = 1 / 60;
const REARRANGE_EVERY = 30;
const FRAMES = { warmupIterations: 600, iterations: 5000, time: 0, warmupTime: 0 };
const SETTLING = { warmupIterations: 200, iterations: 2000, time: 0, warmupTime: 0 };

/**
 * A frame function over a fresh heaviest World; `crowded` puts candles and duck in the tub.
 * `makeStep(parts)` answers what one frame runs, given its time.
 */
function frames(crowded, makeStep) {
  const parts = buildHeaviestWorld();
  if (crowded) crowdTheTub(parts);
  const step = makeStep(parts);
  let frame = 0;
  return () => {
    frame += 1;
    step(frame * DT);
    if (crowded && frame % REARRANGE_EVERY === 0) crowdTheTub(parts, frame / REARRANGE_EVERY);
  };
}

function wholeFrame(parts) {
  const step = frameStep(parts);
  return (time) => step.run(DT, time);
}

/** The settling of every draggable item, beside the candles it rests on; `castEveryRay` forgets supports. */
function settling(castEveryRay) {
  return ({ world, scene }) => {
    const { placer, candles, water } = world;
    if (castEveryRay) placer.supportCache.isValid = () => false;
    return (time) => {
      candles.update(DT, time, water.surfaceY, water.tubRadius);
      placer.updateSupport(DT, time);
      scene.updateMatrixWorld();
    };
  };
}

describe('one frame at the heaviest state', () => {
  bench('decor at its start places', frames(false, wholeFrame), FRAMES);
  bench(
    `candles and the duck in the tub, rearranged every ${REARRANGE_EVERY} frames`,
    frames(true, wholeFrame),
    FRAMES,
  );
});

describe('decor settling (candles and updateSupport)', () => {
  bench('start places, supports remembered', frames(false, settling(false)), SETTLING);
  bench('start places, every ray cast', frames(false, settling(true)), SETTLING);
  bench('in the tub, supports remembered', frames(true, settling(false)), SETTLING);
  bench('in the tub, every ray cast', frames(true, settling(true)), SETTLING);
});
