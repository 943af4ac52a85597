// The World built for real in Node (procedural textures on the canvas fake): every object
// it builds is in the scene once, moves each frame, takes its tier and is freed at the end;
// the decor it hands the placer; what the frame makes of the tub.
import { PerspectiveCamera, Scene, Texture } from 'three';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { SceneObject } from '../scene/SceneObject.js';
import { Tub } from '../state/Tub.js';
import { BURST_CHANCE, World } from './World.js';

let world;
let scene;
let tub;
let sound;
let shadowMap;
let random;

function build() {
  scene = new Scene();
  sound = { click: vi.fn(), ambience: vi.fn() };
  tub = new Tub(sound);
  shadowMap = { needsUpdate: false };
  random = vi.fn(() => 0.99);
  const camera = new PerspectiveCamera(42, 1.6, 0.1, 60);
  world = new World({ scene, camera, tub, sound, shadowMap, random });
  scene.updateMatrixWorld(true);
}

beforeEach(build);

describe('start-up', () => {
  it('keeps every scene object it builds on the one contract, its group in the scene once', () => {
    // an object built but left out of the list would never be updated, tiered or freed
    const built = Object.values(world).filter((value) => value instanceof SceneObject);
    expect(new Set(world.objects)).toEqual(new Set(built));
    expect(world.objects.length).toBe(built.length);
    // the scene holds the lights (with the key light's target) and the groups, nothing twice
    const lights = Object.values(world.lights);
    const expected = [...lights, world.lights.keyLight.target, ...built.map((o) => o.group)];
    expect(new Set(scene.children)).toEqual(new Set(expected));
    expect(scene.children.length).toBe(expected.length);
  });

  it('lets every decor item be dragged, once, and keeps only the puddles to the floor', () => {
    const { room, candles, vanityWall, placer } = world;
    const dragged = placer.items.map((item) => item.obj);
    const movables = [...room.movables, ...candles.movables, ...vanityWall.shelfMovables];
    expect(new Set(dragged)).toEqual(new Set(movables));
    expect(dragged.length).toBe(movables.length);
    const floorOnly = placer.items.filter((item) => item.floorOnly).map((item) => item.obj);
    expect(new Set(floorOnly)).toEqual(new Set(room.puddles));
    expect(floorOnly.length).toBeGreaterThan(0);
  });

  it('counts every popped bubble on the tub', () => {
    world.bubbles.poppedCallback();
    world.bubbles.poppedCallback();
    expect(tub.bubblesPopped).toBe(2);
  });
});

describe('portrait arrangement', () => {
  it('brings the first five candles and both benches in front of the tub', () => {
    world.placePortrait();
    const spots = world.candles.candles.slice(0, 5).map((c) => [c.position.x, c.position.z]);
    expect(spots).toEqual([
      [-1.2, 2.8],
      [-0.4, 3],
      [0.4, 3],
      [1.2, 2.8],
      [2, 2.5],
    ]);
    const benches = world.room.benches.map((b) => [b.position.x, b.position.z]);
    for (const [, z] of benches) expect(z).toBeGreaterThan(2);
  });
});

describe('frame steps', () => {
  it('moves every object that moves once a frame, and bakes the light after all of them', () => {
    const calls = [];
    const watch = (target, method, name) => {
      const original = target[method].bind(target);
      target[method] = (...args) => {
        calls.push(name);
        return original(...args);
      };
    };
    const moving = world.objects.filter((object) => typeof object.update === 'function');
    expect(moving.length).toBeGreaterThan(5);
    moving.forEach((object, i) => watch(object, 'update', i));
    watch(world.placer, 'updateSupport', 'settle');
    watch(world.bakedLook, 'update', 'bake');
    for (let frame = 1; frame <= 2; frame++) {
      calls.length = 0;
      world.update(0.05, frame * 0.05, 0);
      expect(calls.filter((name) => name !== 'bake' && name !== 'settle').sort()).toEqual(
        moving.map((_, i) => i),
      );
      expect(calls.filter((name) => name === 'settle')).toHaveLength(1);
      expect(calls.at(-1)).toBe('bake');
      expect(calls.indexOf('bake')).toBe(calls.length - 1);
    }
    expect(sound.ambience).toHaveBeenLastCalledWith(0.1, 0.05, tub.bubbles, tub.jets);
  });

  it('shows the night dome’s orbs in the water where the dome has moved them this frame', () => {
    const reflected = world.water.material.uniforms.uOrbPos.value;
    for (let frame = 1; frame <= 30; frame++) {
      const before = world.nightDome.orbPositions.map((orb) => orb.clone());
      world.update(0.05, frame * 0.05, 1);
      const after = world.nightDome.orbPositions;
      if (frame === 30) expect(after.some((orb, i) => !orb.equals(before[i]))).toBe(true);
      after.forEach((orb, i) => expect(reflected[i].equals(orb)).toBe(true));
    }
    expect(world.water.material.uniforms.uOrbFade.value).toBe(1);
  });

  it('follows the tub: water height, jet spots just above it, knob angles', () => {
    tub.set('drain', 0.5, 'console');
    tub.set('heat', 1, 'console');
    world.update(0.05, 1, 0);
    expect(world.water.surfaceY).toBeCloseTo(0.38 + 0.58 * 0.5, 12);
    expect(world.jetGlowDecals.group.position.y).toBeCloseTo(world.water.surfaceY + 0.012, 12);
    const heatKnob = world.pods.knobs.find((knob) => knob.key === 'heat');
    expect(heatKnob.mesh.rotation.z).toBeCloseTo(-5 * Math.PI, 12);
  });

  it('asks for a shadow redraw only when the placer reports a moved item', () => {
    const moved = vi.spyOn(world.placer, 'consumeShadowDirty').mockReturnValue(false);
    world.update(0.05, 1, 0);
    expect(shadowMap.needsUpdate).toBe(false);
    moved.mockReturnValue(true);
    world.update(0.05, 1.05, 0);
    expect(shadowMap.needsUpdate).toBe(true);
  });

  it('bursts bubbles at VICTORY and then by chance until the window ends', () => {
    const burst = vi.spyOn(world.bubbles, 'burst');
    world.celebrate(10);
    expect(burst).toHaveBeenCalledTimes(1);
    expect(tub.burstUntilSeconds).toBeCloseTo(12.6, 12);
    random.mockReturnValue(BURST_CHANCE - 0.01);
    world.update(0.05, 11, 0);
    expect(burst).toHaveBeenCalledTimes(2);
    random.mockReturnValue(BURST_CHANCE);
    world.update(0.05, 11.5, 0);
    expect(burst).toHaveBeenCalledTimes(2);
    random.mockReturnValue(0);
    world.update(0.05, 12.6, 0);
    expect(burst).toHaveBeenCalledTimes(2);
  });
});

describe('quality tiers', () => {
  function reflector() {
    let found = null;
    world.vanityWall.group.traverse((object) => {
      if (object.isReflector) found = object;
    });
    return found;
  }

  it.each([
    [
      'through the chain, with the real mirror',
      { bubbleScale: 1, sizeScale: 1, glowScale: 1.3 },
      false,
      true,
    ],
    ['directly, at the floor', { bubbleScale: 0.4, sizeScale: 1.4, glowScale: 1 }, true, false],
  ])('gives each object its share of a tier drawn %s', (_, row, direct, mirrorReal) => {
    const { water, bubbles, candles } = world;
    const flameBases = candles.flames.map((flame) => flame.base);
    // from the other end first, so every share has to change
    world.applyTier(
      { bubbleScale: 0.7, sizeScale: 1.2, glowScale: 0.5 },
      { direct: !direct, mirrorReal: !mirrorReal },
    );
    world.applyTier(row, { direct, mirrorReal });
    expect([water.lodLow, bubbles.sphereLod]).toEqual([direct, direct]);
    expect([bubbles.quality, bubbles.sizeScale]).toEqual([row.bubbleScale, row.sizeScale]);
    candles.flames.forEach((flame, i) =>
      expect(flame.base).toBeCloseTo(flameBases[i] * row.glowScale, 12),
    );
    expect(reflector().visible).toBe(mirrorReal);
  });
});

describe('software floor', () => {
  /** Lights a lit shader would loop over: visible all the way up, ambient light aside. */
  function shaderLights() {
    const lights = [];
    scene.traverseVisible((object) => {
      if (object.isLight && !object.isAmbientLight) lights.push(object);
    });
    return lights;
  }

  function materialsOf(type, { opaque = false } = {}) {
    const found = new Set();
    scene.traverseVisible((object) => {
      const material = object.isMesh ? object.material : null;
      if (material?.type === type && !(opaque && material.transparent)) found.add(material);
    });
    return found;
  }

  it('keeps at most six lights, among them two that stand for the candles, and gives them back', () => {
    const before = shaderLights();
    expect(before.length).toBeGreaterThan(20);
    world.setSoftwareFloor(true);
    const floor = shaderLights();
    expect(floor.length).toBeLessThanOrEqual(6);
    expect(floor).toEqual(expect.arrayContaining(world.candles.standIns));
    expect(floor).toContain(world.lights.keyLight);
    world.setSoftwareFloor(false);
    expect(shaderLights()).toEqual(before);
  });

  it('bakes every opaque surface, keeps the transparent effects and the reflections go', () => {
    const environment = scene.environment;
    const { room, tubMesh, pods, candles } = world;
    const still = [
      room.floor,
      room.benches[0],
      tubMesh.group.children[0],
      pods.pods[0].children[0],
    ];
    // the sticks lean, the knobs turn and the duck rides the water: baked again as they move
    const moving = [];
    for (const group of [pods.joysticks[0].pivot, pods.knobs[0].mesh, candles.movables.at(-1)]) {
      group.traverse((o) => o.isMesh && !o.material.isMeshBasicMaterial && moving.push(o));
    }
    expect(moving.length).toBeGreaterThan(4);
    world.setSoftwareFloor(true);
    expect(materialsOf('MeshStandardMaterial', { opaque: true }).size).toBe(0);
    expect(materialsOf('MeshStandardMaterial').size).toBeGreaterThan(0); // glass stays glass
    expect(materialsOf('MeshPhysicalMaterial')).toEqual(new Set([world.bubbles.mesh.material]));
    const baked = new Set(world.bakedLook.materials);
    for (const mesh of [...still, ...moving]) expect(baked.has(mesh.material)).toBe(true);
    expect(materialsOf('MeshLambertMaterial').size).toBe(0);
    expect(world.jetGlowDecals.group.visible).toBe(true);
    // the dark spots share the label plates' program there
    expect(world.jetGlowDecals.material.toneMapped).toBe(false);
    expect(world.water.mesh.visible).toBe(true);
    expect(scene.environment).toBe(null);
    world.setSoftwareFloor(false);
    expect(world.jetGlowDecals.material.toneMapped).toBe(true);
    expect(materialsOf('MeshLambertMaterial').size).toBe(0);
    expect(materialsOf('ShaderMaterial')).not.toContain([...baked][0]);
    for (const mesh of still) expect(mesh.material.isMeshStandardMaterial).toBe(true);
    expect(scene.environment).toBe(environment);
  });

  it.each([
    ['with one', { isTexture: true }, 0],
    ['without one: made once, when first needed', null, 1],
  ])('hands the environment back when the floor is left, a scene started %s', (_, given, made) => {
    const fresh = { isTexture: true, fresh: true };
    const makeEnvironment = vi.fn(() => fresh);
    scene = new Scene();
    scene.environment = given;
    world = new World({
      scene,
      camera: new PerspectiveCamera(),
      tub,
      sound,
      shadowMap,
      makeEnvironment,
    });
    const expected = given ?? fresh;
    for (let round = 0; round < 2; round++) {
      world.setSoftwareFloor(true);
      expect(world.prepareEnvironment()).toBe(false); // the floor shows none
      expect(scene.environment).toBe(null);
      world.setSoftwareFloor(false);
      // made by a frame's preparation, once, never by the switch itself
      expect(scene.environment).toBe(round === 0 ? given : expected);
      expect(world.prepareEnvironment()).toBe(round === 0 && made === 1);
      expect(world.prepareEnvironment()).toBe(false);
      expect(scene.environment).toBe(expected);
    }
    expect(makeEnvironment).toHaveBeenCalledTimes(made);
  });

  it('lets at most four steam wisps rise at full HEAT', () => {
    world.setSoftwareFloor(true);
    tub.set('heat', 1, 'test');
    for (let i = 0; i < 60; i++) world.update(0.05, i * 0.05, 0);
    const wisps = world.steam.particles.filter((p) => p.sprite.visible);
    expect(wisps.length).toBeGreaterThan(0);
    expect(wisps.length).toBeLessThanOrEqual(4);
  });
});

describe('dispose', () => {
  /** What the scene holds on the GPU now: geometries, materials and their textures. */
  function gpuResources(root) {
    const found = new Set();
    root.traverse((object) => {
      if (object.geometry && !object.isSprite) found.add(object.geometry);
      for (const material of [object.material].flat()) {
        if (!material) continue;
        found.add(material);
        for (const value of Object.values(material)) if (value?.isTexture) found.add(value);
        for (const uniform of Object.values(material.uniforms ?? {})) {
          if (uniform?.value?.isTexture) found.add(uniform.value);
        }
      }
    });
    return found;
  }

  it('frees all it built, on show or put aside, and leaves the scene empty', () => {
    const environment = new Texture();
    world = new World({
      scene: new Scene(),
      camera: new PerspectiveCamera(),
      tub,
      sound,
      shadowMap,
      makeEnvironment: () => environment,
    });
    world.prepareEnvironment();
    const freed = new Set();
    const held = new Set([environment]);
    environment.addEventListener('dispose', () => freed.add(environment));
    const watch = () => {
      for (const resource of gpuResources(world.scene)) {
        if (held.has(resource)) continue;
        held.add(resource);
        resource.addEventListener('dispose', () => freed.add(resource));
      }
    };
    // the rich look and the fine meshes, then the floor's plain look and coarse meshes
    watch();
    world.setSoftwareFloor(true);
    world.applyTier(
      { bubbleScale: 0.4, sizeScale: 1.4, glowScale: 1 },
      { direct: true, mirrorReal: false },
    );
    watch();
    world.dispose();
    const kept = [...held].filter((resource) => !freed.has(resource));
    expect(kept.map((resource) => `${resource.type} ${resource.name}`)).toEqual([]);
    expect(world.scene.children).toEqual([]);
    expect(world.scene.environment).toBeNull();
  });
});

describe('baked light at the floor', () => {
  /** The candles' baked light at the vertex of `mesh` nearest to (x, y, z). */
  function candleLightAt(mesh, x, y, z) {
    const entry = world.bakedLook.entries.find((e) => e.mesh === mesh);
    let best = Infinity;
    let light = 0;
    for (let i = 0; i < entry.positions.length / 3; i++) {
      const p = entry.positions.subarray(i * 3, i * 3 + 3);
      const d = (p[0] - x) ** 2 + (p[1] - y) ** 2 + (p[2] - z) ** 2;
      if (d < best) {
        best = d;
        light = entry.target.party[i * 4 + 2];
      }
    }
    return light;
  }
  const versions = (mesh) => ({
    terms: mesh.geometry.attributes.bakeTerms.version,
    party: mesh.geometry.attributes.bakeParty.version,
  });

  it('moves a candle’s warm patch with it and touches only what it lights', () => {
    world.setSoftwareFloor(true);
    const { floor } = world.room;
    const backWall = world.room.group.children[1];
    const candle = world.candles.candles[4]; // the one on the floor
    const from = candle.position.clone();
    const oldSpot = candleLightAt(floor, from.x, 0, from.z);
    const newSpot = candleLightAt(floor, -3, 0, 3);
    expect(oldSpot).toBeGreaterThan(10 * newSpot);
    const [floorBefore, wallBefore] = [versions(floor), versions(backWall)];

    world.placeDecor(candle, -3, 3);
    world.update(0.016, 1, 0);

    // most of the old spot's light was this candle's; it is now at the new spot
    const shift = 0.6 * oldSpot;
    expect(candleLightAt(floor, -3, 0, 3)).toBeGreaterThan(newSpot + shift);
    expect(candleLightAt(floor, from.x, 0, from.z)).toBeLessThan(oldSpot - shift);
    // the floor's other light stays as baked; the far back wall is not even visited
    expect(versions(floor)).toEqual({ ...floorBefore, party: floorBefore.party + 1 });
    expect(versions(backWall)).toEqual(wallBefore);
  });

  it('bakes a turned knob again, alone, and a swan folded at the floor', () => {
    world.setSoftwareFloor(true);
    const knob = world.pods.knobs[0];
    const dial = knob.mesh.children[0];
    const { floor } = world.room;
    const [dialBefore, floorBefore] = [versions(dial), versions(floor)];
    tub.set(knob.key, 0.1 + 0.8 * (tub.value(knob.key) < 0.5), 'console');
    world.update(0.016, 1, 0);
    world.scene.updateMatrixWorld(true);
    world.update(0.016, 1.02, 0);
    expect(versions(dial).terms).toBeGreaterThan(dialBefore.terms);
    expect(versions(floor)).toEqual(floorBefore);

    const before = new Set();
    world.vanityWall.group.traverse((o) => before.add(o));
    world.vanityWall.makeSwan(0);
    const swan = [];
    world.vanityWall.group.traverse((o) => o.isMesh && !before.has(o) && swan.push(o));
    expect(swan.length).toBeGreaterThan(2);
    const baked = new Set(world.bakedLook.materials);
    for (const mesh of swan) expect(baked.has(mesh.material)).toBe(true);
  });

  it('warms the mirror wall behind a candle set down in front of it', () => {
    world.setSoftwareFloor(true);
    const backWall = world.room.group.children[1];
    const candle = world.candles.candles[4];
    const before = candleLightAt(backWall, candle.position.x, 0.3, -6.5);
    world.placeDecor(candle, 0.9, -6.05);
    world.update(0.016, 1, 0);
    expect(candleLightAt(backWall, 0.9, 0.3, -6.5)).toBeGreaterThan(before + 3);
  });

  it('takes a doused candle’s light out and gives it back when it is relit', () => {
    world.setSoftwareFloor(true);
    const { floor } = world.room;
    const candle = world.candles.candles[4];
    const { x, z } = candle.position;
    const lit = candleLightAt(floor, x, 0, z);
    // all of them, so none relights its neighbour
    for (const flame of world.candles.flames) flame.lit = false;
    world.update(0.016, 1, 0);
    expect(candleLightAt(floor, x, 0, z)).toBeLessThan(1e-4);
    for (const flame of world.candles.flames) flame.lit = true;
    world.update(0.016, 1, 0);
    expect(candleLightAt(floor, x, 0, z)).toBeCloseTo(lit, 3);
  });
});
