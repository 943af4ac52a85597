// A small room of decor seen from the camera's landscape rest pose: floor, a tub (basin
// floor under a water disc), two benches, a puddle patch, a tall cabinet and the real
// candles with the duck, with a DecorPlacer over them; for the placer's tests and the
// decor drag's.
import {
  BoxGeometry,
  CircleGeometry,
  Group,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  PlaneGeometry,
  RingGeometry,
  Scene,
  Vector3,
} from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { Candles } from '../../props/Candles.js';
import { DecorPlacer } from '../../props/DecorPlacer.js';
import { restCamera } from './restCamera.js';

export const WATER_Y = 0.7;
export const BASIN_Y = 0.14;

/** The landscape camera at rest. */
const makeCamera = () => restCamera(1.6);

function flatDisc(radius, y) {
  const disc = new Mesh(new CircleGeometry(radius, 32), new MeshStandardMaterial());
  disc.rotation.x = -Math.PI / 2;
  disc.position.y = y;
  return disc;
}

/** The room, its placer, and `indexOf` for an item's index in the placer. */
export function makeRoom() {
  const scene = new Scene();
  const floor = new Mesh(new PlaneGeometry(26, 26), new MeshStandardMaterial());
  floor.rotation.x = -Math.PI / 2;
  const tub = new Group();
  tub.add(flatDisc(1.55, BASIN_Y));
  const water = new Mesh(new RingGeometry(0.02, 2.06, 72, 18), new MeshBasicMaterial());
  water.rotation.x = -Math.PI / 2;
  water.position.y = WATER_Y;
  water.userData.isWaterSurface = true;
  const benchMaterial = new MeshStandardMaterial();
  const makeBench = (x, z) => {
    const bench = new Mesh(new RoundedBoxGeometry(0.62, 0.34, 1.5, 3, 0.06), benchMaterial);
    bench.position.set(x, 0.17, z);
    return bench;
  };
  const bench = makeBench(1, 2);
  const otherBench = makeBench(-1.2, 3.4);
  const puddle = flatDisc(0.5, 0.012);
  puddle.position.set(-2.6, 0.012, 3.2);
  const cabinet = new Mesh(new BoxGeometry(0.3, 0.8, 0.3), new MeshStandardMaterial());
  cabinet.position.set(-3.6, 0.4, 4.2);
  scene.add(floor, tub, water, bench, otherBench, puddle, cabinet);
  const candleSet = new Candles();
  scene.add(candleSet.group);
  scene.updateMatrixWorld(true);

  const camera = makeCamera();
  const movables = [bench, otherBench, puddle, ...candleSet.movables, cabinet];
  const placer = new DecorPlacer(
    movables.map((obj) => ({ obj, floorOnly: obj === puddle })),
    camera,
  );
  placer.setSurfaces([floor, tub, water, ...movables]);
  const indexOf = (obj) => placer.items.findIndex((item) => item.obj === obj);
  return { scene, camera, placer, bench, otherBench, puddle, cabinet, candleSet, water, indexOf };
}

/** Where the world point (x, y, z) shows, in normalised device coordinates. */
export function ndcOf(camera, x, y, z) {
  const p = new Vector3(x, y, z).project(camera);
  return { x: p.x, y: p.y };
}
