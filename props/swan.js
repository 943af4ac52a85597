import {
  ConeGeometry,
  Group,
  Mesh,
  MeshStandardMaterial,
  SphereGeometry,
  TorusGeometry,
} from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';

/** A towel folded into a swan facing +x, its body resting on the group's origin. */
export function makeSwanGroup(x, y, z) {
  const white = new MeshStandardMaterial({ color: 0xf2ede0, roughness: 0.95 });
  const beakMaterial = new MeshStandardMaterial({ color: 0xe8890c, roughness: 0.5 });
  const swan = new Group();
  swan.position.set(x, y, z);

  const body = new Mesh(new RoundedBoxGeometry(0.4, 0.1, 0.26, 2, 0.03), white);
  body.position.set(0, 0.05, 0);
  // a half ring in the xy plane makes the curved neck
  const neck = new Mesh(new TorusGeometry(0.07, 0.026, 10, 20, Math.PI), white);
  neck.position.set(0.1, 0.1, 0);
  const head = new Mesh(new SphereGeometry(0.042, 12, 10), white);
  head.position.set(0.175, 0.175, 0);
  const beak = new Mesh(new ConeGeometry(0.018, 0.05, 8), beakMaterial);
  beak.rotation.z = -Math.PI / 2;
  beak.position.set(0.225, 0.175, 0);

  swan.add(body, neck, head, beak);
  return swan;
}
