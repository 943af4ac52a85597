import { Color, Scene } from 'three';
import { describe, expect, it } from 'vitest';
import { applyHeatLights, applyPartyLights, createLights } from './lights.js';

describe('createLights', () => {
  it('adds the nine lights in order with their colours, intensities and positions', () => {
    const scene = new Scene();
    const l = createLights(scene);
    const rows = [
      [l.keyLight, 0xffd9a8, 2.4, [3.5, 6.5, 4.5]],
      [l.warmLight, 0xffc080, 40, [0.4, 4.4, 2.6]],
      [l.amberLight, 0xff9a4d, 1.5, [-2.4, 1.3, 1.3]],
      [l.coolLight, 0x5a7cff, 18, [-4, 2.4, 2.5]],
      [l.rimLight, 0x89f0ff, 20, [6, 3.6, -4.2]],
      [l.ambientLight, 0x39415a, 1.15, null],
      [l.zoomLight, 0x5a6a80, 0, null],
      [l.partyLightA, 0xff4477, 0, [-2.6, 3.2, 0.5]],
      [l.partyLightB, 0x44ffcc, 0, [2.6, 3.2, -1.2]],
    ];
    for (const [light, color, intensity, position] of rows) {
      expect(light.color.getHex()).toBe(color);
      expect(light.intensity).toBe(intensity);
      if (position) expect(light.position.toArray()).toEqual(position);
    }
    expect(l.zoomLight.groundColor.getHex()).toBe(0x2a1c10);
    expect(scene.children).toEqual([
      l.keyLight,
      l.keyLight.target,
      ...rows.slice(1).map((r) => r[0]),
    ]);
    expect(l.amberLight.distance).toBe(9);
    expect(l.warmLight.distance).toBe(0);
    expect(l.partyLightB.decay).toBe(2);
  });

  it('lets only the key light cast shadows, with its shadow camera and biases', () => {
    const l = createLights(new Scene());
    const casters = Object.values(l).filter((light) => light.castShadow);
    expect(casters).toEqual([l.keyLight]);
    const { shadow } = l.keyLight;
    const cam = shadow.camera;
    expect([shadow.mapSize.x, shadow.mapSize.y]).toEqual([1024, 1024]);
    expect([cam.left, cam.right, cam.top, cam.bottom, cam.near, cam.far]).toEqual([
      -5, 5, 5, -5, 1, 18,
    ]);
    expect(shadow.normalBias).toBe(0.03);
    expect(shadow.bias).toBe(-0.0004);
    expect(l.keyLight.target.position.toArray()).toEqual([0, 0, 0]);
  });
});

describe('applyHeatLights', () => {
  it.each([
    [0, 40, 2.4, 18],
    [1, 28, 1.9, 12],
  ])('at HEAT %f sets warm %f, key %f, cool %f', (heat, warm, key, cool) => {
    const l = createLights(new Scene());
    applyHeatLights(l, heat);
    expect(l.warmLight.intensity).toBeCloseTo(warm, 12);
    expect(l.keyLight.intensity).toBeCloseTo(key, 12);
    expect(l.coolLight.intensity).toBeCloseTo(cool, 12);
  });
});

describe('applyPartyLights', () => {
  it('leaves both dark at LIGHTS 0.05 and keeps their last colours', () => {
    const l = createLights(new Scene());
    applyPartyLights(l, 0.5, 3);
    const colourA = l.partyLightA.color.getHex();
    applyPartyLights(l, 0.05, 7);
    expect([l.partyLightA.intensity, l.partyLightB.intensity]).toEqual([0, 0]);
    expect(l.partyLightA.color.getHex()).toBe(colourA);
  });

  it.each([0, 2.5, 100])(
    'at LIGHTS 0.06 and time %f shows both with the flicker and hue cycle',
    (time) => {
      const l = createLights(new Scene());
      applyPartyLights(l, 0.06, time);
      const flicker = 0.7 + 0.3 * Math.sin(time * 4 * 0.06);
      expect(l.partyLightA.intensity).toBeCloseTo(3.6 * flicker, 12);
      expect(l.partyLightB.intensity).toBeCloseTo(3.3 * flicker, 12);
      const hue = (time * 0.18 * 0.36) % 1;
      expect(l.partyLightA.color.equals(new Color().setHSL(hue, 0.85, 0.55))).toBe(true);
      expect(l.partyLightB.color.equals(new Color().setHSL((hue + 0.4) % 1, 0.85, 0.55))).toBe(
        true,
      );
    },
  );
});
