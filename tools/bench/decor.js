// Decor settling at its heaviest, as frame steps for the benchmark: every draggable item
// casts its settling ray each frame against the real tub, water, room, pods and wall.
// Run on its own (`node tools/bench/decor.js`) it prints the median cost of one
// updateSupport of all 34 items.
import '../../tests/support/installCanvas.js';
import { PerspectiveCamera, Scene } from 'three';
import { pathToFileURL } from 'node:url';
import { TUB_RADIUS, WATER_BASE_Y, WATER_DEPTH } from '../../scene/constants.js';
import { buildTub } from '../../scene/tub.js';
import { buildRoom } from '../../scene/room.js';
import { WaterSurface } from '../../scene/WaterSurface.js';
import { ControlPods } from '../../props/ControlPods.js';
import { buildCandles } from '../../props/candles.js';
import { buildVanityWall } from '../../props/vanityWall.js';
import { DecorPlacer } from '../../props/DecorPlacer.js';
import { timeFrames } from './timing.js';

/** Everything the placer searches, built in the page's order. */
export function buildDecorScene(
  scene = new Scene(),
  state = { drain: 1, jets: 1, bubbles: 1, heat: 1, lights: 1 },
) {
  const camera = new PerspectiveCamera(42, 1.6, 0.1, 60);
  camera.position.set(0.2 + 7.3 * Math.sin(0.15), 5.7, 7.3 * Math.cos(0.15));
  camera.lookAt(0.2, 0.5, 0);
  const tub = buildTub();
  scene.add(tub.group);
  const water = new WaterSurface(TUB_RADIUS + 0.06, WATER_BASE_Y, WATER_DEPTH);
  water.setLevel(state.drain);
  scene.add(water.mesh);
  const pods = new ControlPods(state, { click() {} });
  scene.add(pods.group);
  const candles = buildCandles(scene);
  const wall = buildVanityWall(scene);
  const room = buildRoom(scene);
  scene.add(camera);
  scene.updateMatrixWorld(true);

  const entries = room.movables.map((obj, i) => ({ obj, floorOnly: i >= room.benches.length }));
  for (const obj of [...candles.movables, ...wall.shelfMovables])
    entries.push({ obj, floorOnly: false });
  const placer = new DecorPlacer(entries, camera);
  placer.setPlacementTargets([
    room.floor,
    tub.group,
    water.mesh,
    ...room.movables,
    ...candles.movables,
    ...pods.getPlacementTargets(),
    ...wall.placementMeshes,
    ...wall.shelfMovables,
  ]);
  return { scene, camera, tub, water, pods, candles, wall, room, placer };
}

/**
 * The heaviest arrangement: candles and the duck inside the tub, where every settling ray
 * passes through the tub's shell and the water disc.
 */
export function crowdTheTub(parts) {
  const { placer, candles, scene } = parts;
  const inTub = candles.movables;
  inTub.forEach((obj, k) => {
    const a = (k / inTub.length) * 2 * Math.PI;
    const index = placer.items.findIndex((item) => item.obj === obj);
    placer.placeItemAt(index, 1.2 * Math.cos(a), 1.2 * Math.sin(a));
  });
  scene.updateMatrixWorld(true);
}

/** Frame steps: candle flames, then decor support, as the frame loop runs them. */
export function decorSteps(parts) {
  const { candles, water, placer, scene } = parts;
  return [
    {
      name: 'candles',
      run(dt, time) {
        candles.update(time, water.surfaceY, water.tubRadius);
      },
    },
    {
      name: 'decor support',
      run(dt, time) {
        placer.updateSupport(dt, time);
        // the renderer refreshes world matrices before each draw
        scene.updateMatrixWorld();
      },
    },
  ];
}

/** Median µs of one updateSupport (flames flickering, matrices refreshed as a draw would). */
function report(label, parts, { castEveryRay = false } = {}) {
  const { placer, candles, water, scene } = parts;
  const cache = placer.supportCache;
  const isValid = cache.isValid;
  if (castEveryRay) cache.isValid = () => false;
  const steps = [
    { name: 'candles', run: (dt, time) => candles.update(time, water.surfaceY, water.tubRadius) },
    { name: 'updateSupport', run: (dt, time) => placer.updateSupport(dt, time) },
    { name: 'matrices', run: () => scene.updateMatrixWorld() },
  ];
  const { steps: timed } = timeFrames(steps, {
    warmup: 200,
    iterations: castEveryRay ? 300 : 3000,
  });
  cache.isValid = isValid;
  const micros = timed[1].micros;
  console.log(`${label}: updateSupport of ${placer.items.length} items ${micros.toFixed(1)} µs`);
  return micros;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const parts = buildDecorScene();
  report('start arrangement, supports remembered', parts);
  report('start arrangement, every ray cast', parts, { castEveryRay: true });
  crowdTheTub(parts);
  report('candles and duck in the tub, supports remembered', parts);
  report('candles and duck in the tub, every ray cast', parts, { castEveryRay: true });
}
