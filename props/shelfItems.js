import {
  ConeGeometry,
  CylinderGeometry,
  Group,
  IcosahedronGeometry,
  LatheGeometry,
  Mesh,
  MeshStandardMaterial,
  SphereGeometry,
  TorusGeometry,
  Vector2,
} from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';

const lathe = (profile, segments) =>
  new LatheGeometry(
    profile.map(([r, y]) => new Vector2(r, y)),
    segments,
  );

function part(geometry, material, x = 0, y = 0, z = 0) {
  const mesh = new Mesh(geometry, material);
  mesh.position.set(x, y, z);
  return mesh;
}

/** The materials the wall and its shelf items share. */
export function makeWallMaterials() {
  const standard = (color, extra = {}) => new MeshStandardMaterial({ color, ...extra });
  return {
    wood: standard(0x5c4632, { roughness: 0.72 }),
    darkWood: standard(0x3e2f22, { roughness: 0.8 }),
    brass: standard(0xb08d4a, { roughness: 0.35, metalness: 0.7 }),
    cream: standard(0xd8cfc0, { roughness: 0.55 }),
    soil: standard(0x2e2418, { roughness: 1 }),
    terracotta: standard(0xa8623d, { roughness: 0.65 }),
    blueGlass: standard(0x7fa8b8, {
      roughness: 0.15,
      metalness: 0.1,
      transparent: true,
      opacity: 0.72,
    }),
    amberGlass: standard(0xc08a3e, {
      roughness: 0.2,
      metalness: 0.05,
      transparent: true,
      opacity: 0.8,
    }),
    towels: [0x8fa8b5, 0xd7c9a8, 0xa8bfb2, 0xc9b6c4].map((color) =>
      standard(color, { roughness: 0.95 }),
    ),
  };
}

/** A towel roll lying along x; its holder sits at the roll's axis. */
export function towelRoll(towel) {
  const holder = new Group();
  const roll = part(new CylinderGeometry(0.13, 0.13, 0.36, 14), towel);
  roll.rotation.z = Math.PI / 2;
  holder.add(roll);
  return holder;
}

/** A folded towel stack of height h; its holder sits at the stack's centre. */
export function towelStack(towel, h) {
  const holder = new Group();
  const mesh = part(new RoundedBoxGeometry(0.44, h, 0.3, 2, 0.03), towel);
  holder.add(mesh);
  return { holder, mesh };
}

export function bottle(glass, h, r, materials) {
  const holder = new Group();
  holder.add(
    part(new CylinderGeometry(r, r * 1.08, h, 12), glass, 0, h / 2),
    part(new CylinderGeometry(r * 0.42, r * 0.42, 0.05, 10), glass, 0, h + 0.025),
    part(new CylinderGeometry(r * 0.46, r * 0.46, 0.035, 10), materials.darkWood, 0, h + 0.065),
  );
  return holder;
}

export function soapDispenser(body, materials) {
  const holder = new Group();
  holder.add(
    part(new RoundedBoxGeometry(0.13, 0.27, 0.09, 2, 0.03), body, 0, 0.135),
    part(new CylinderGeometry(0.045, 0.05, 0.06, 10), materials.brass, 0, 0.3),
  );
  return holder;
}

export function jug(material) {
  const holder = new Group();
  const profile = [
    [0.001, 0],
    [0.1, 0],
    [0.16, 0.08],
    [0.17, 0.18],
    [0.12, 0.3],
    [0.07, 0.33],
    [0.075, 0.37],
  ];
  holder.add(
    part(lathe(profile, 18), material),
    part(new TorusGeometry(0.1, 0.02, 8, 14, 1.4 * Math.PI), material, 0.14, 0.24, 0),
  );
  return holder;
}

/** A cream vase with seven dried stems leaning outwards, beads and cones alternating. */
export function vaseOfStems(materials) {
  const holder = new Group();
  const stemMaterial = new MeshStandardMaterial({ color: 0x6b5a3e, roughness: 0.9 });
  const coneMaterial = new MeshStandardMaterial({ color: 0xb5793a, roughness: 0.95 });
  const beadMaterial = new MeshStandardMaterial({ color: 0x4a3a28, roughness: 1 });
  const profile = [
    [0.001, 0],
    [0.09, 0],
    [0.12, 0.1],
    [0.085, 0.22],
    [0.06, 0.3],
    [0.065, 0.34],
  ];
  holder.add(part(lathe(profile, 16), materials.cream));
  for (let k = 0; k < 7; k++) {
    const a = (k / 7) * 2 * Math.PI;
    const s = 0.16 + 0.06 * (k % 3);
    const e = 0.05 * (k % 2);
    const stem = part(
      new CylinderGeometry(0.006, 0.008, 0.3, 5),
      stemMaterial,
      0.4 * s * Math.cos(a),
      0.44 + e,
      0.4 * s * Math.sin(a),
    );
    stem.rotation.set(s * Math.sin(a), 0, -s * Math.cos(a));
    const headGeometry =
      k % 2 === 0 ? new IcosahedronGeometry(0.035, 0) : new ConeGeometry(0.03, 0.09, 5);
    const head = part(
      headGeometry,
      k % 2 === 0 ? beadMaterial : coneMaterial,
      s * Math.cos(a),
      0.6 + e,
      s * Math.sin(a),
    );
    if (k % 2 === 1) head.rotation.x = Math.PI;
    holder.add(stem, head);
  }
  return holder;
}

/** A terracotta pot with four leaves, a leaning stem and four pink blooms. */
export function pottedPlant(materials) {
  const holder = new Group();
  const leafMaterial = new MeshStandardMaterial({ color: 0x3e6b3a, roughness: 0.6 });
  const stemMaterial = new MeshStandardMaterial({ color: 0x4a7a44, roughness: 0.6 });
  const petalMaterial = new MeshStandardMaterial({ color: 0xf5d7e2, roughness: 0.5 });
  const centreMaterial = new MeshStandardMaterial({ color: 0xd46a9c, roughness: 0.5 });
  const potProfile = [
    [0.001, 0],
    [0.1, 0],
    [0.13, 0.14],
    [0.115, 0.15],
  ];
  holder.add(
    part(lathe(potProfile, 14), materials.terracotta),
    part(new CylinderGeometry(0.1, 0.1, 0.02, 12), materials.soil, 0, 0.14),
  );
  const leafGeometry = new SphereGeometry(0.09, 8, 6);
  for (const [a, t] of [
    [0.5, 0.1],
    [-0.7, 0.12],
    [2.4, 0.08],
    [-2.2, 0.09],
  ]) {
    const leaf = part(leafGeometry, leafMaterial, 0.09 * Math.cos(a), 0.16, 0.05 * Math.sin(a));
    leaf.scale.set(1, 0.22, 0.55);
    leaf.rotation.z = 6 * t;
    holder.add(leaf);
  }
  const stem = part(new CylinderGeometry(0.008, 0.01, 0.42, 6), stemMaterial, -0.04, 0.36, 0);
  stem.rotation.z = 0.22;
  holder.add(stem);
  const petalGeometry = new SphereGeometry(0.028, 8, 6);
  const centreGeometry = new SphereGeometry(0.014, 8, 6);
  for (let k = 0; k < 4; k++) {
    const y = 0.52 - 0.09 * k;
    const bloom = new Group();
    bloom.position.set(-0.04 - 0.22 * (0.52 - y) + 0.03 * (k % 2), y, 0.03 * (k % 2) - 0.01);
    bloom.rotation.y = 0.6 * k;
    for (let j = 0; j < 5; j++) {
      const phi = (j / 5) * 2 * Math.PI;
      const petal = part(
        petalGeometry,
        petalMaterial,
        0.032 * Math.cos(phi),
        0.032 * Math.sin(phi),
        0.01,
      );
      petal.scale.set(1, 1.5, 0.4);
      petal.rotation.z = phi + Math.PI / 2;
      bloom.add(petal);
    }
    bloom.add(part(centreGeometry, centreMaterial, 0, 0, 0.02));
    holder.add(bloom);
  }
  return holder;
}
