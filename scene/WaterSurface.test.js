import { describe, expect, it } from 'vitest';
import { Vector3 } from 'three';
import { WaterSurface, waterFragmentShader, waterVertexShader } from './WaterSurface.js';
import { TUB_RADIUS, WATER_BASE_Y, WATER_DEPTH } from './constants.js';

const makeWater = () => new WaterSurface(TUB_RADIUS + 0.06, WATER_BASE_Y, WATER_DEPTH);

describe('WaterSurface level', () => {
  it.each([
    [0, 0.38],
    [0.5, 0.67],
    [1, 0.96],
  ])('setLevel(%f) puts the surface at %f at once', (level, y) => {
    const water = makeWater();
    expect(water.surfaceY).toBe(0);
    water.setLevel(level);
    expect(water.surfaceY).toBeCloseTo(y, 12);
    expect(water.mesh.position.y).toBe(water.surfaceY);
    expect(water.tubRadius).toBe(2.06);
  });

  it('marks its mesh as the water surface for picking and placement', () => {
    expect(makeWater().mesh.userData.isWaterSurface).toBe(true);
  });
});

describe('WaterSurface geometry', () => {
  it('is a disc of radius 2.06 with a 0.02 hole, flat at y 0, its uv following x and z', () => {
    const { geometry } = makeWater().mesh;
    const position = geometry.attributes.position;
    const uv = geometry.attributes.uv;
    expect(position.count).toBe(73 * 19);
    let minR = Infinity;
    let maxR = 0;
    for (let i = 0; i < position.count; i++) {
      const x = position.getX(i);
      const z = position.getZ(i);
      expect(position.getY(i)).toBeCloseTo(0, 12);
      expect(uv.getX(i)).toBeCloseTo(0.5 + x / (2 * 2.06), 6);
      expect(uv.getY(i)).toBeCloseTo(0.5 - z / (2 * 2.06), 6);
      minR = Math.min(minR, Math.hypot(x, z));
      maxR = Math.max(maxR, Math.hypot(x, z));
    }
    expect(minR).toBeCloseTo(0.02, 6);
    expect(maxR).toBeCloseTo(2.06, 6);
    expect(geometry.attributes.normal.getY(0)).toBeCloseTo(1, 12);
  });

  it('swaps to the coarse disc and back, releasing the old one, but never rebuilds for nothing', () => {
    const water = makeWater();
    const full = water.mesh.geometry;
    water.setLOD(false);
    expect(water.mesh.geometry).toBe(full);

    let released = 0;
    full.addEventListener('dispose', () => released++);
    water.setLOD(true);
    const coarse = water.mesh.geometry;
    expect(coarse).not.toBe(full);
    expect(coarse.attributes.position.count).toBe(49 * 13);
    expect(released).toBe(1);
    expect(water.lodLow).toBe(true);

    water.setLOD(true);
    expect(water.mesh.geometry).toBe(coarse);
    water.setLOD(false);
    expect(water.mesh.geometry.attributes.position.count).toBe(73 * 19);
  });
});

describe('WaterSurface update', () => {
  it('moves turbulence and heat 6 % of the gap per call and hands them to the shader', () => {
    const water = makeWater();
    water.update(0.05, 3.5, 1, 1);
    expect(water.turb).toBeCloseTo(0.06, 12);
    expect(water.heat).toBeCloseTo(0.53, 12);
    const { uniforms } = water.material;
    expect(uniforms.uTime.value).toBe(3.5);
    expect(uniforms.uTurb.value).toBe(water.turb);
    expect(uniforms.uHeat.value).toBe(water.heat);
    for (let i = 0; i < 200; i++) water.update(0.05, 4, 0.25, 0);
    expect(water.turb).toBeCloseTo(0.25, 4);
    expect(water.heat).toBeCloseTo(0, 4);
  });

  it('copies the orb positions rather than keeping the caller’s vectors', () => {
    const water = makeWater();
    const orbs = [
      new Vector3(1, 2, 3),
      new Vector3(4, 5, 6),
      new Vector3(7, 8, 9),
      new Vector3(9, 9, 9),
    ];
    water.setOrbPositions(orbs);
    water.setOrbFade(0.4);
    const held = water.material.uniforms.uOrbPos.value;
    expect(held.map((v) => v.toArray())).toEqual([
      [1, 2, 3],
      [4, 5, 6],
      [7, 8, 9],
    ]);
    orbs[0].set(0, 0, 0);
    expect(held[0].toArray()).toEqual([1, 2, 3]);
    expect(water.material.uniforms.uOrbFade.value).toBe(0.4);
  });

  it('draws transparent without writing depth, and declares every uniform it is given', () => {
    const { material } = makeWater();
    expect(material).toMatchObject({ transparent: true, depthWrite: false });
    for (const name of Object.keys(material.uniforms)) {
      expect(waterVertexShader + waterFragmentShader).toMatch(
        new RegExp(`uniform \\w+ ${name}\\b`),
      );
    }
  });
});
