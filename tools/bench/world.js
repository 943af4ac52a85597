// The page's own World at its heaviest, for the Node benchmark: BUBBLES, JETS, HEAT and
// LIGHTS full, a VICTORY burst window that never ends, the night dome fully shown, and
// the camera at the landscape rest pose. Drawing is the GPU's and is not built here.
import { PerspectiveCamera, Scene } from 'three';
import { LANDSCAPE, LOOK_TARGET, createCameraRig, placeCamera } from '../../input/cameraRig.js';
import { Tub } from '../../state/Tub.js';
import { World } from '../../app/World.js';

const silent = { click() {}, ambience() {} };

/** Builds the World on a new scene, at its heaviest. */
export function buildHeaviestWorld() {
  const scene = new Scene();
  const camera = new PerspectiveCamera(LANDSCAPE.fov, 1.6, 0.1, 60);
  placeCamera(createCameraRig(), camera, LOOK_TARGET);
  scene.add(camera);
  const tub = new Tub(silent);
  for (const key of ['bubbles', 'jets', 'heat', 'lights']) tub.set(key, 1, 'console');
  tub.startBursts(Infinity);
  const world = new World({ scene, camera, tub, sound: silent, shadowMap: {} });
  scene.updateMatrixWorld(true);
  return { scene, camera, tub, world };
}

/**
 * The heaviest decor arrangement: candles and the duck inside the tub, where every settling
 * ray passes through the tub's shell and the water disc. Each odd `turn` sets them half a
 * place further round, so every item has to find its support again.
 */
export function crowdTheTub({ world, scene }, turn = 0) {
  const inTub = world.candles.movables;
  inTub.forEach((obj, k) => {
    const a = ((k + 0.5 * (turn % 2)) / inTub.length) * 2 * Math.PI;
    world.placeDecor(obj, 1.2 * Math.cos(a), 1.2 * Math.sin(a));
  });
  scene.updateMatrixWorld(true);
}

/** One frame as the page runs it: the World's steps, then the world matrices a draw refreshes. */
export function frameStep({ world, scene }) {
  return {
    name: 'frame',
    run(dt, time) {
      world.update(dt, time, 1);
      scene.updateMatrixWorld();
    },
  };
}
