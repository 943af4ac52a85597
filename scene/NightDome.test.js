import { afterEach, describe, expect, it, vi } from 'vitest';
import { Scene } from 'three';
import { NightDome, SPARKLE_COUNT, domeShown, smoothstep, stepFade } from './NightDome.js';

afterEach(() => vi.restoreAllMocks());

const DT = 0.05;

describe('night fade rules', () => {
  it.each([
    [1, 0],
    [1.15, 0],
    [1.265, 0.5],
    [1.38, 1],
    [1.5, 1],
  ])('smoothstep of zoom %f between 1.15 and 1.38 is %f', (zoom, fade) => {
    expect(smoothstep(zoom, 1.15, 1.38)).toBeCloseTo(fade, 12);
  });

  it.each([
    [0, 1, 0.05, 0.125],
    [1, 0, 0.05, 0.875],
    [0.3, 1, 1, 1],
  ])('steps fade %f towards %f over %f s to %f, never overshooting', (fade, target, dt, next) => {
    expect(stepFade(fade, target, dt)).toBeCloseTo(next, 12);
  });

  it('shows the dome only above a fade of 0.005', () => {
    expect(domeShown(0.005)).toBe(false);
    expect(domeShown(0.0051)).toBe(true);
  });
});

describe('NightDome', () => {
  it('scatters 150 sparkles over a disc of radius 9 between heights 0.3 and 10.8', () => {
    const dome = new NightDome();
    expect(dome.pos).toHaveLength(450);
    expect(dome.points.geometry.attributes.position.array).toBe(dome.pos);
    for (let i = 0; i < SPARKLE_COUNT; i++) {
      expect(Math.hypot(dome.pos[3 * i], dome.pos[3 * i + 2])).toBeLessThanOrEqual(9 + 1e-5);
      expect(dome.pos[3 * i + 1]).toBeGreaterThanOrEqual(0.3 - 1e-6);
      expect(dome.pos[3 * i + 1]).toBeLessThanOrEqual(10.8 + 1e-5);
    }
  });

  it('with a fade target of 0 shows nothing: drawn wholly transparent once, then hidden and dark', () => {
    const scene = new Scene();
    const dome = new NightDome();
    scene.add(dome.group);
    expect(dome.scenery.parent.parent).toBe(scene);
    for (let f = 0; f < 100; f++) {
      dome.setFadeTarget(0);
      dome.update(DT, f * DT);
      // the first frame draws it so its shaders are built at start-up
      expect(dome.scenery.visible).toBe(f === 0);
      expect(dome.domeMat.uniforms.uFade.value).toBe(0);
      expect(dome.ptsMat.opacity).toBe(0);
      for (const sprite of dome.orbSprites) expect(sprite.material.opacity).toBe(0);
      for (const light of dome.orbLights) expect(light.intensity).toBe(0);
    }
  });

  it('stays visible while fading out until the fade is 0.005 or less, then hides on the next update', () => {
    const dome = new NightDome();
    dome.setFadeTarget(1);
    for (let f = 0; f < 100; f++) dome.update(DT, f * DT);
    expect(dome.scenery.visible).toBe(true);
    expect(dome.fade).toBeCloseTo(1, 4);

    dome.setFadeTarget(0);
    let updates = 0;
    while (dome.fade > 0.005) {
      dome.update(DT, updates * DT);
      updates++;
      expect(dome.scenery.visible).toBe(true);
    }
    dome.update(DT, updates * DT);
    expect(dome.scenery.visible).toBe(false);
  });

  it('keeps the number of lights the renderer counts the same through a fade in and out, dark while hidden', () => {
    const scene = new Scene();
    const dome = new NightDome();
    scene.add(dome.group);
    // the renderer gathers the lights it meets on a walk through visible objects
    const countedLights = () => {
      let count = 0;
      scene.traverseVisible((object) => {
        if (object.isLight) count++;
      });
      return count;
    };
    const targets = [...Array(40).fill(0), ...Array(80).fill(1), ...Array(120).fill(0)];
    const seen = new Set();
    const shownAt = [];
    for (const [f, target] of targets.entries()) {
      dome.setFadeTarget(target);
      dome.update(DT, f * DT);
      seen.add(countedLights());
      shownAt.push(dome.scenery.visible);
      if (!dome.scenery.visible)
        for (const light of dome.orbLights) expect(light.intensity).toBe(0);
    }
    expect([...seen]).toEqual([3]);
    expect(shownAt.slice(1, 41).includes(true)).toBe(false);
    expect(shownAt[60]).toBe(true);
    expect(shownAt.at(-1)).toBe(false);
  });

  it('brightens the orb sprites to full at fade 5/6 while lights and dome keep rising', () => {
    const dome = new NightDome();
    dome.fade = 0.5;
    dome.setFadeTarget(5 / 6);
    dome.update(1, 0); // one full step lands on the target
    expect(dome.fade).toBeCloseTo(5 / 6, 12);
    expect(dome.orbSprites[0].material.opacity).toBeCloseTo(1, 12);
    expect(dome.orbLights.map((l) => l.intensity)).toEqual(
      [30, 40, 50].map((x) => expect.closeTo((x * 5) / 6, 9)),
    );
    expect(dome.domeMat.uniforms.uFade.value).toBeCloseTo(5 / 6, 12);
    expect(dome.ptsMat.opacity).toBeCloseTo(5 / 12, 12);
  });

  it.each([
    [0, 0.5],
    [1, 1.2],
  ])('lets sparkles fall faster when shown (fade %f, factor %f)', (fade, factor) => {
    const dome = new NightDome();
    dome.fade = fade;
    dome.setFadeTarget(fade);
    dome.seeds[20] = 3.5; // speed 0.25 + 0.5 · 0.35
    dome.pos[61] = 5;
    dome.update(DT, 0);
    expect(dome.pos[61]).toBeCloseTo(5 - 0.425 * DT * factor, 5);
  });

  it.each([0, 0.9999])(
    'starts a sparkle that drops below 0.25 again between 10.5 and 11.7 (rand %f)',
    (rand) => {
      const dome = new NightDome();
      dome.pos[1] = 0.26;
      dome.seeds[0] = 6; // speed 0.25: falls 0.00625 per frame at fade 0
      dome.update(DT, 0);
      expect(dome.pos[1]).toBeCloseTo(0.25375, 5);
      vi.spyOn(Math, 'random').mockReturnValue(rand);
      dome.update(DT, DT);
      expect(dome.pos[1]).toBeCloseTo(10.5 + 1.2 * rand, 4);
      expect(Math.hypot(dome.pos[0], dome.pos[2])).toBeCloseTo(Math.sqrt(rand) * 9, 3);
      expect(dome.seeds[0]).toBe(6);
    },
  );

  it('glides each orb towards its sparkle at rate 1.5 per second', () => {
    const dome = new NightDome();
    const before = dome.orbPositions[1].clone();
    const held = dome.orbPositions[1];
    dome.update(DT, 0);
    const j = 68;
    const target = [dome.pos[3 * j], dome.pos[3 * j + 1], dome.pos[3 * j + 2]];
    const expected = before.toArray().map((v, axis) => v + (target[axis] - v) * 0.075);
    expect(dome.orbPositions[1]).toBe(held);
    held.toArray().forEach((v, axis) => expect(v).toBeCloseTo(expected[axis], 5));
    expect(dome.orbSprites[1].position.equals(held)).toBe(true);
    expect(dome.orbLights[1].position.equals(held)).toBe(true);
    expect(dome.orbSprites[1].scale.x).toBeCloseTo(0.75 * 0.4, 9);
  });
});
