import { describe, expect, it } from 'vitest';
import { Vector3 } from 'three';
import { TubMesh, tubProfile } from './TubMesh.js';
import { TUB_RADIUS, WATER_BASE_Y, WATER_DEPTH } from './constants.js';

/** Radius of the inner wall where it first rises through height y. */
function innerWallRadiusAt(profile, y) {
  for (let i = 1; i < profile.length; i++) {
    const a = profile[i - 1];
    const b = profile[i];
    if (a.y <= y && b.y >= y && b.y > a.y) return a.x + ((y - a.y) / (b.y - a.y)) * (b.x - a.x);
  }
  return NaN;
}

describe('tubProfile', () => {
  const profile = tubProfile();

  it('has 91 points and repeats none', () => {
    expect(profile).toHaveLength(91);
    const keys = new Set(profile.map((p) => `${p.x.toFixed(9)},${p.y.toFixed(9)}`));
    expect(keys.size).toBe(91);
  });

  it.each([
    ['basin centre', 0, 0, 0.14],
    ['basin floor edge', 1, 1.55, 0.14],
    ['end of the inner arc', 25, 2.0373, 0.8743],
    ['inner lip', 26, 2.08, 1.0],
    ['rim top', 37, 2.21, 1.09],
    ['outer rim', 48, 2.34, 1.0],
    ['foot of the outer wall', 88, 2.24, 0.1],
    ['underside', 89, 1.3, 0],
    ['axis under the tub', 90, 0, 0],
  ])('passes through the %s', (_, index, x, y) => {
    expect(profile[index].x).toBeCloseTo(x, 4);
    expect(profile[index].y).toBeCloseTo(y, 4);
  });

  it('meets a full tub of water at its rim and hides the water disc when drained', () => {
    const fullLevel = WATER_BASE_Y + WATER_DEPTH;
    const full = innerWallRadiusAt(profile, fullLevel);
    expect(full).toBeCloseTo(2.066, 3);
    expect(full).toBeGreaterThan(TUB_RADIUS + 0.06);
    expect(innerWallRadiusAt(profile, WATER_BASE_Y)).toBeCloseTo(1.9, 2);
  });
});

describe('TubMesh', () => {
  const { group, jets, innerCenter } = new TubMesh();

  it('aims eight jets at the axis and upwards at atan(0.5)', () => {
    expect(jets).toHaveLength(8);
    const nozzles = group.children.filter(
      (c) => c.geometry.type === 'CylinderGeometry' && !c.geometry.parameters.openEnded,
    );
    expect(nozzles).toHaveLength(8);
    jets.forEach(({ pos, dir }, g) => {
      const phi = (g * Math.PI) / 4;
      expect(pos.x).toBeCloseTo(1.89 * Math.cos(phi), 10);
      expect(pos.y).toBe(0.42);
      expect(pos.z).toBeCloseTo(1.89 * Math.sin(phi), 10);
      expect(dir.length()).toBeCloseTo(1, 10);
      const horizontal = Math.hypot(dir.x, dir.z);
      expect(Math.atan2(dir.y, horizontal)).toBeCloseTo(Math.atan(0.5), 10);
      // The horizontal part runs from the nozzle straight to the axis.
      expect(
        (dir.x * -pos.x + dir.z * -pos.z) / (horizontal * Math.hypot(pos.x, pos.z)),
      ).toBeCloseTo(1, 10);
      const nozzle = nozzles[g];
      expect(nozzle.position.equals(pos)).toBe(true);
      expect(nozzle.position).not.toBe(pos);
      const up = new Vector3(0, 1, 0).applyQuaternion(nozzle.quaternion);
      expect(up.distanceTo(dir)).toBeLessThan(1e-9);
      expect(nozzle.castShadow).toBe(false);
    });
  });

  it('gives the deck and the steps two separate plank paintings, the steps one between them', () => {
    const deck = group.children.find((c) => c.geometry.parameters?.openEnded);
    const steps = group.children.filter((c) => c.geometry.type === 'RoundedBoxGeometry');
    expect(steps).toHaveLength(2);
    expect(steps[0].material).toBe(steps[1].material);
    expect(deck.material.map.image).not.toBe(steps[0].material.map.image);
    expect(deck.material.map.repeat.toArray()).toEqual([9, 1]);
    expect(steps[0].material.map.repeat.toArray()).toEqual([2, 1]);
    expect(deck.position.y - 0.2).toBeCloseTo(0.04, 10);
  });

  it('centres bursts in the basin', () => {
    expect(innerCenter.toArray()).toEqual([0, 0.5, 0]);
  });
});
