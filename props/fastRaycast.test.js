import { Group, Mesh, MeshBasicMaterial, Raycaster, RingGeometry, Vector3 } from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { describe, expect, it } from 'vitest';
import { TubMesh } from '../scene/TubMesh.js';
import { accelerateRaycasts } from './fastRaycast.js';

/** The real tub (shell drawn on both sides), a water ring and a bench, placed as in the room. */
function makeTargets() {
  const tub = new TubMesh().group;
  const water = new Mesh(new RingGeometry(0.02, 2.06, 72, 18), new MeshBasicMaterial());
  water.rotation.x = -Math.PI / 2;
  water.position.y = 0.96;
  const bench = new Mesh(new RoundedBoxGeometry(0.62, 0.34, 1.5, 3, 0.06), new MeshBasicMaterial());
  bench.position.set(-4.35, 0.17, -2.1);
  bench.rotation.y = 0.21;
  const root = new Group();
  root.add(tub, water, bench);
  root.updateMatrixWorld(true);
  return root;
}

function hitsOf(root, origin, direction, far = Infinity) {
  const ray = new Raycaster(new Vector3(...origin), new Vector3(...direction).normalize(), 0, far);
  return ray.intersectObject(root, true).map((hit) => ({
    object: hit.object,
    distance: hit.distance,
    point: hit.point.toArray(),
  }));
}

describe('accelerateRaycasts', () => {
  it.each([
    // what the ray does, origin, direction, reach
    ['settles into the tub through the water', [1.2, 2.5, 0], [0, -1, 0], 4],
    ['settles onto the rim', [0, 1.5, 2.21], [0, -1, 0], 4],
    ['reaches only 4 down from just above the basin', [0.4, 0.3, -0.7], [0, -1, 0], 4],
    ['stops short of the tub', [1.2, 6, 0], [0, -1, 0], 4],
    ['crosses the tub from the camera', [1.29, 5.7, 7.22], [-1.2, -5, -7.9], Infinity],
    ['grazes the outer wall from the side', [5, 0.5, 0.3], [-1, 0, 0], Infinity],
    ['starts inside the shell wall', [2.2, 0.6, 0], [-1, 0.1, 0.05], Infinity],
    ['falls onto the bench', [-4.3, 2, -2.3], [0, -1, 0], 4],
  ])('answers the same hits as a plain test when a ray %s', (_, origin, direction, far) => {
    const plain = hitsOf(makeTargets(), origin, direction, far);
    const root = makeTargets();
    accelerateRaycasts([root]);
    const fast = hitsOf(root, origin, direction, far);
    expect(fast.map((hit) => hit.object.name || hit.object.geometry.type)).toEqual(
      plain.map((hit) => hit.object.name || hit.object.geometry.type),
    );
    fast.forEach((hit, i) => {
      expect(hit.distance).toBeCloseTo(plain[i].distance, 9);
      hit.point.forEach((v, axis) => expect(v).toBeCloseTo(plain[i].point[axis], 9));
    });
  });

  it('builds a hierarchy only for big geometries and for one swapped in later', () => {
    const root = makeTargets();
    accelerateRaycasts([root]);
    const [tub, water] = root.children;
    const shell = tub.children[0];
    const nozzle = tub.children.at(-1);
    expect(shell.geometry.boundsTree).toBeTruthy();
    expect(nozzle.geometry.boundsTree).toBeNull();

    const before = hitsOf(root, [0.5, 2.5, 0.5], [0, -1, 0]).map((hit) => hit.distance);
    water.geometry = new RingGeometry(0.02, 2.06, 48, 12); // a coarser detail level
    expect(water.geometry.boundsTree).toBeUndefined();
    const after = hitsOf(root, [0.5, 2.5, 0.5], [0, -1, 0]).map((hit) => hit.distance);
    expect(water.geometry.boundsTree).toBeTruthy();
    expect(after).toHaveLength(before.length);
    after.forEach((distance, i) => expect(distance).toBeCloseTo(before[i], 9));
  });
});
