import { Color, Scene, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { TUB_RADIUS, WATER_BASE_Y, WATER_DEPTH } from './constants.js';
import { applyHeatLights, applyPartyLights, createLights, setFloorLights } from './lights.js';

describe('createLights', () => {
  it('adds every light it hands back to the scene once, and the key light its target', () => {
    const scene = new Scene();
    const lights = Object.values(createLights(scene));
    const keyLight = lights.find((light) => light.isDirectionalLight);
    const expected = [...lights, keyLight.target];
    expect(new Set(scene.children)).toEqual(new Set(expected));
    expect(scene.children.length).toBe(expected.length);
  });

  it('lets only the key light cast shadows, over the tub and the floor around it', () => {
    const l = createLights(new Scene());
    const casters = Object.values(l).filter((light) => light.castShadow);
    expect(casters).toEqual([l.keyLight]);
    l.keyLight.updateMatrixWorld(true);
    l.keyLight.target.updateMatrixWorld(true);
    l.keyLight.shadow.updateMatrices(l.keyLight);
    const { camera } = l.keyLight.shadow;
    const point = new Vector3();
    const top = WATER_BASE_Y + WATER_DEPTH + 0.5;
    // the benches and the floor's candles stand within this reach of the tub's axis
    const reach = TUB_RADIUS + 2.5;
    for (let step = 0; step < 16; step++) {
      const angle = (step / 16) * 2 * Math.PI;
      for (const radius of [0, TUB_RADIUS, reach]) {
        for (const y of [0, top]) {
          point.set(radius * Math.cos(angle), y, radius * Math.sin(angle)).project(camera);
          const inside = [point.x, point.y, point.z].every((v) => Math.abs(v) < 1);
          expect(inside, `${radius}, ${y} at ${angle.toFixed(2)}`).toBe(true);
        }
      }
    }
  });

  it('builds the lights as a cold, dark tub shows them, so the first frame does not jump', () => {
    const l = createLights(new Scene());
    const built = Object.values(l).map((light) => [light.intensity, light.color.getHex()]);
    applyHeatLights(l, 0);
    applyPartyLights(l, 0, 0);
    expect(Object.values(l).map((light) => [light.intensity, light.color.getHex()])).toEqual(built);
    expect([l.partyLightA.intensity, l.partyLightB.intensity]).toEqual([0, 0]);
  });
});

describe('setFloorLights', () => {
  it('keeps the key light, the warm lamp, the cool fill and one party light, then gives all back', () => {
    const l = createLights(new Scene());
    setFloorLights(l, true);
    const kept = Object.values(l).filter((light) => light.visible && !light.isAmbientLight);
    expect(new Set(kept)).toEqual(new Set([l.keyLight, l.warmLight, l.coolLight, l.partyLightA]));
    setFloorLights(l, false);
    expect(Object.values(l).every((light) => light.visible)).toBe(true);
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
