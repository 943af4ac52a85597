import { PerspectiveCamera, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import {
  createCameraRig,
  layoutFor,
  nightFade,
  placeCamera,
  smoothCamera,
  stepCameraInertia,
} from './cameraRig.js';

describe('stepCameraInertia', () => {
  it('keeps turning after a release until the speed decays below 0.02, then rests', () => {
    const rig = createCameraRig();
    rig.yawVelocity = 2;
    let frames = 0;
    while (rig.yawVelocity !== 0 && frames < 1000) {
      const before = rig.yawTarget;
      stepCameraInertia(rig, 0.05);
      expect(rig.yawTarget).toBeGreaterThan(before);
      frames++;
    }
    // 2 * e^(-3.2 t) falls below 0.02 after about 1.44 s
    expect(frames).toBe(29);
    const rest = rig.yawTarget;
    stepCameraInertia(rig, 0.05);
    expect(rig.yawTarget).toBe(rest);
  });

  it.each([
    [2.9, 5, 3],
    [-2.4, -5, -2.5],
  ])(
    'stops heightTarget from %f at its bound while velocity %f lasts',
    (start, velocity, bound) => {
      const rig = createCameraRig();
      rig.heightTarget = start;
      rig.heightVelocity = velocity;
      stepCameraInertia(rig, 0.05);
      expect(rig.heightTarget).toBe(bound);
      expect(Math.abs(rig.heightVelocity)).toBeGreaterThan(0.02);
      stepCameraInertia(rig, 0.05);
      expect(rig.heightTarget).toBe(bound);
    },
  );

  it('snaps a velocity that decays below 0.02 in either direction to 0', () => {
    const rig = createCameraRig();
    rig.yawVelocity = -0.0205;
    rig.heightVelocity = 0.0205;
    stepCameraInertia(rig, 0.05);
    expect(rig.yawVelocity).toBe(0);
    expect(rig.heightVelocity).toBe(0);
  });
});

describe('smoothCamera', () => {
  it('eases yaw and height exponentially and reaches the zoom target within 0.1 s', () => {
    const rig = createCameraRig();
    rig.yawTarget = 1;
    rig.heightTarget = -2;
    rig.zoomTarget = 1.5;
    smoothCamera(rig, 0.05);
    const s = 1 - Math.exp(-0.45);
    expect(rig.yaw).toBeCloseTo(s, 12);
    expect(rig.height).toBeCloseTo(-2 * s, 12);
    expect(rig.zoom).toBeCloseTo(1.25, 12);
    smoothCamera(rig, 0.1);
    expect(rig.zoom).toBe(1.5);
  });
});

describe('placeCamera', () => {
  const lookTarget = new Vector3(0.2, 0.5, 0);

  it('stands at the landscape rest position looking at the target', () => {
    const camera = new PerspectiveCamera();
    placeCamera(createCameraRig(), camera, lookTarget);
    expect(camera.position.x).toBeCloseTo(0.2 + 7.3 * Math.sin(0.15), 9);
    expect(camera.position.y).toBe(5.7);
    expect(camera.position.z).toBeCloseTo(7.3 * Math.cos(0.15), 9);
    const forward = camera.getWorldDirection(new Vector3());
    const toTarget = lookTarget.clone().sub(camera.position).normalize();
    expect(forward.dot(toTarget)).toBeCloseTo(1, 9);
  });

  it('scales distance and height (offset included) by the zoom', () => {
    const rig = { ...createCameraRig(), yaw: -0.15, height: 1, zoom: 1.5 };
    const camera = new PerspectiveCamera();
    placeCamera(rig, camera, lookTarget);
    expect(camera.position.x).toBeCloseTo(0.2, 12);
    expect(camera.position.y).toBeCloseTo(6.7 * 1.5, 12);
    expect(camera.position.z).toBeCloseTo(7.3 * 1.5, 12);
  });
});

describe('nightFade', () => {
  it.each([
    [1, 0],
    [1.15, 0],
    [1.265, 0.5],
    [1.38, 1],
    [1.5, 1],
  ])('at uhigh, zoom %f fades to %f', (zoom, fade) => {
    expect(nightFade(zoom, 'uhigh')).toBeCloseTo(fade, 12);
  });

  it('rises smoothly between the bounds', () => {
    expect(nightFade(1.2, 'uhigh')).toBeGreaterThan(0);
    expect(nightFade(1.2, 'uhigh')).toBeLessThan(nightFade(1.3, 'uhigh'));
  });

  it.each(['low', 'medium', 'high'])('stays 0 at level %s', (level) => {
    expect(nightFade(1.5, level)).toBe(0);
  });
});

describe('layoutFor', () => {
  it.each([
    [1280, 800, { portrait: false, fov: 42, baseDistance: 7.3, baseHeight: 5.7 }],
    [800, 800, { portrait: false, fov: 42, baseDistance: 7.3, baseHeight: 5.7 }],
    [400, 800, { portrait: true, fov: 52, baseDistance: 10.4, baseHeight: 7.4 }],
  ])('%s x %s', (w, h, layout) => {
    expect(layoutFor(w, h)).toEqual(layout);
  });
});
