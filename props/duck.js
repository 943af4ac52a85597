import { ConeGeometry, Group, Mesh, MeshStandardMaterial, SphereGeometry } from 'three';

/** The yellow toy duck, facing +z; it floats on whatever carries it. */
export function makeDuck() {
  const yellow = new MeshStandardMaterial({ color: 0xffd21f, roughness: 0.4 });
  const orange = new MeshStandardMaterial({ color: 0xff8c00, roughness: 0.5 });
  const dark = new MeshStandardMaterial({ color: 0x101010, roughness: 0.3 });
  const duck = new Group();
  // on the upper right shelf beside the potted plant, its belly on the board
  duck.position.set(4.7, 1.543, -6.28);
  duck.userData.floats = true;
  // it rides the water: baked again as it moves, it casts no baked shadow
  duck.userData.movesOnItsOwn = true;

  const body = new Mesh(new SphereGeometry(0.12, 20, 16), yellow);
  body.scale.set(1.15, 0.9, 1);
  const head = new Mesh(new SphereGeometry(0.075, 16, 12), yellow);
  head.position.set(0, 0.115, 0.085);
  const beak = new Mesh(new ConeGeometry(0.032, 0.07, 10), orange);
  beak.position.set(0, 0.1, 0.17);
  beak.rotation.x = Math.PI / 2;
  const tail = new Mesh(new ConeGeometry(0.05, 0.1, 8), yellow);
  tail.position.set(0, 0.03, -0.12);
  tail.rotation.x = -Math.PI / 2.6;
  const eyeGeometry = new SphereGeometry(0.014, 8, 8);
  const leftEye = new Mesh(eyeGeometry, dark);
  leftEye.position.set(0.045, 0.15, 0.11);
  const rightEye = new Mesh(eyeGeometry, dark);
  rightEye.position.set(-0.045, 0.15, 0.11);

  duck.add(body, head, beak, tail, leftEye, rightEye);
  return duck;
}
