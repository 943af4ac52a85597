// Decor settling on its own (`node tools/bench/decor.js`): the median and worst cost of one
// updateSupport of every draggable item against the real tub, water, room, pods and wall,
// with supports remembered and with every ray cast, at the start places and crowded in
// the tub.
import '../../tests/support/installCanvas.js';
import { timeFrames } from './timing.js';
import { buildHeaviestWorld, crowdTheTub } from './world.js';

function report(label, { world, scene }, { castEveryRay = false } = {}) {
  const { placer, candles, water } = world;
  const cache = placer.supportCache;
  const isValid = cache.isValid;
  if (castEveryRay) cache.isValid = () => false;
  let support = 0;
  const step = {
    run(dt, time) {
      candles.update(dt, time, water.surfaceY, water.tubRadius);
      const start = process.hrtime.bigint();
      placer.updateSupport(dt, time);
      support = Number(process.hrtime.bigint() - start) / 1000;
      scene.updateMatrixWorld();
    },
  };
  const supportMicros = [];
  timeFrames(step, {
    warmup: 200,
    iterations: castEveryRay ? 300 : 3000,
    afterFrame: (f) => f >= 0 && supportMicros.push(support),
  });
  cache.isValid = isValid;
  supportMicros.sort((a, b) => a - b);
  const median = supportMicros[supportMicros.length >> 1];
  const worst = supportMicros.at(-1);
  console.log(
    `${label}: updateSupport of ${placer.items.length} items ${median.toFixed(1)} µs, ` +
      `worst ${worst.toFixed(1)} µs`,
  );
}

const parts = buildHeaviestWorld();
report('start arrangement, supports remembered', parts);
report('start arrangement, every ray cast', parts, { castEveryRay: true });
crowdTheTub(parts);
report('candles and duck in the tub, supports remembered', parts);
report('candles and duck in the tub, every ray cast', parts, { castEveryRay: true });
