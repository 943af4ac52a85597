import { Group, Mesh, MeshBasicMaterial, PlaneGeometry } from 'three';
import { makeRadialTexture } from './textures.js';
import { SceneObject } from './SceneObject.js';

const SPOT_STOPS = [
  [0, 'rgba(4, 18, 26, 0.85)'],
  [0.55, 'rgba(4, 18, 26, 0.4)'],
  [1, 'rgba(4, 18, 26, 0)'],
];

/** How far above the water the spots ride. */
export const JET_SPOT_LIFT = 0.012;

/**
 * Soft dark spots lying flat over each jet, riding just above the water: `update(dt, time,
 * surfaceY)` keeps them on the surface.
 */
export class JetGlowDecals extends SceneObject {
  constructor(jets) {
    super();
    const material = (this.material = new MeshBasicMaterial({
      map: makeRadialTexture(128, 6, 62, SPOT_STOPS),
      transparent: true,
      depthWrite: false,
      opacity: 0.42,
    }));
    const geometry = new PlaneGeometry(1.3, 1);
    this.group = new Group();
    for (const { pos } of jets) {
      const spot = new Mesh(geometry, material);
      spot.rotation.x = -Math.PI / 2;
      spot.position.set(pos.x, 0, pos.z);
      spot.renderOrder = 1.5;
      this.group.add(spot);
    }
  }

  /**
   * Tone mapped (true) or not: the dark spots look the same either way, and where every
   * program counts (the software floor) they then share the label plates' program.
   */
  setToneMapped(on) {
    if (this.material.toneMapped === on) return;
    this.material.toneMapped = on;
    this.material.needsUpdate = true;
  }

  update(dt, time, surfaceY) {
    this.group.position.y = surfaceY + JET_SPOT_LIFT;
  }
}
