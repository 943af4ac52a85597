import { Group, Mesh, MeshBasicMaterial, PlaneGeometry } from 'three';
import { makeRadialTexture } from './textures.js';

const SPOT_STOPS = [
  [0, 'rgba(4, 18, 26, 0.85)'],
  [0.55, 'rgba(4, 18, 26, 0.4)'],
  [1, 'rgba(4, 18, 26, 0)'],
];

/**
 * Soft dark spots lying flat over each jet; the caller adds the group to the scene and keeps
 * its y just above the water.
 */
export function buildJetGlowDecals(jets) {
  const material = new MeshBasicMaterial({
    map: makeRadialTexture(128, 6, 62, SPOT_STOPS),
    transparent: true,
    depthWrite: false,
    opacity: 0.42,
  });
  const geometry = new PlaneGeometry(1.3, 1);
  const group = new Group();
  for (const { pos } of jets) {
    const spot = new Mesh(geometry, material);
    spot.rotation.x = -Math.PI / 2;
    spot.position.set(pos.x, 0, pos.z);
    spot.renderOrder = 1.5;
    group.add(spot);
  }
  return group;
}
