import { describe, expect, it } from 'vitest';
import { NoColorSpace, Vector3 } from 'three';
import { JetGlowDecals } from './JetGlowDecals.js';
import { TubMesh } from './TubMesh.js';

describe('JetGlowDecals', () => {
  const { jets } = new TubMesh();
  const decals = new JetGlowDecals(jets);
  const { group } = decals;

  it('lays one dark spot flat over each jet, keeping the jet x and z', () => {
    expect(group.children).toHaveLength(8);
    group.children.forEach((spot, i) => {
      expect(spot.position.x).toBe(jets[i].pos.x);
      expect(spot.position.y).toBe(0);
      expect(spot.position.z).toBe(jets[i].pos.z);
      expect(spot.renderOrder).toBe(1.5);
      const facing = new Vector3(0, 0, 1).applyQuaternion(spot.quaternion);
      expect(facing.y).toBeCloseTo(1, 12);
      expect(spot.material).toBe(group.children[0].material);
    });
    const { material } = group.children[0];
    expect(material).toMatchObject({ transparent: true, depthWrite: false, opacity: 0.42 });
  });

  it('paints the spot as a soft radial gradient, used without a colour space', () => {
    const { map } = group.children[0].material;
    expect(map.colorSpace).toBe(NoColorSpace);
    const fill = map.image.getContext('2d').callsOf('fillRect')[0];
    expect(fill.args).toEqual([0, 0, 128, 128]);
    expect(fill.fillStyle.args).toEqual([64, 64, 6, 64, 64, 62]);
    expect(fill.fillStyle.stops).toEqual([
      [0, 'rgba(4, 18, 26, 0.85)'],
      [0.55, 'rgba(4, 18, 26, 0.4)'],
      [1, 'rgba(4, 18, 26, 0)'],
    ]);
  });
});
