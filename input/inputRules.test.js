import { describe, expect, it } from 'vitest';
import {
  applyOrbitMove,
  applyReleaseInertia,
  isDblclickSuppressed,
  isDoubleTap,
  pinchZoomTarget,
  pressCandidates,
  wheelZoomFactor,
  clampZoom,
} from './inputRules.js';
import { zoomLightIntensity } from './cameraRig.js';

const none = { decor: null, control: null, pod: null, mirror: null, towel: null };

describe('pressCandidates', () => {
  it.each([
    ['nothing hit', {}, []],
    ['towel 0.04 behind decor wins first', { decor: 3, towel: 3.04 }, ['towel', 'decor']],
    ['towel exactly 0.05 behind still wins', { control: 2, towel: 2.05 }, ['towel', 'control']],
    ['towel 0.06 behind loses', { decor: 3, towel: 3.06 }, ['decor']],
    [
      'mirror nearest beats a towel within the allowance',
      { mirror: 4, towel: 4.03 },
      ['mirror', 'towel'],
    ],
    ['mirror ties with decor', { mirror: 4, decor: 4 }, ['mirror', 'decor']],
    [
      'control before decor before pod at equal distance',
      { control: 2, decor: 2, pod: 2 },
      ['control', 'decor', 'pod'],
    ],
    ['pod body nearer than its control', { pod: 1.9, control: 2 }, ['pod']],
    ['only the nearest non-towel kind applies', { mirror: 5, decor: 2 }, ['decor']],
    ['undefined distances count as none', { decor: undefined, pod: 1 }, ['pod']],
  ])('%s', (_, hits, kinds) => {
    expect(pressCandidates({ ...none, ...hits })).toEqual(kinds);
  });
});

describe('isDoubleTap', () => {
  // Last tap at t = 1000 ms at (100, 100).
  it.each([
    ['300 ms and 20 px apart', 1300, 120, 100, true],
    ['330 ms apart', 1330, 100, 100, false],
    ['35 px apart', 1100, 135, 100, false],
    ['exactly 320 ms', 1320, 100, 100, false],
    ['exactly 30 px', 1100, 100, 130, false],
  ])('%s', (_, time, x, y, expected) => {
    expect(isDoubleTap(1000, 100, 100, time, x, y)).toBe(expected);
  });

  it('does not pair a tap with the reset that cleared the last tap time', () => {
    // Right after a reset the last tap time is 0; a third quick tap starts a new pair.
    expect(isDoubleTap(0, 100, 100, 150, 100, 100)).toBe(false);
  });
});

describe('isDblclickSuppressed', () => {
  it.each([
    [5000, 4000, true],
    [5200, 4000, false],
    [500, 0, false],
  ])('at %s ms after a touch at %s ms: %s', (now, touch, expected) => {
    expect(isDblclickSuppressed(now, touch)).toBe(expected);
  });
});

describe('wheel and pinch zoom', () => {
  it.each([
    ['100 px', 100, 0, false, Math.exp(0.18)],
    ['3 lines', 3, 1, false, Math.exp(0.0864)],
    ['one page is cut to 160', 1, 2, false, Math.exp(0.288)],
    ['a huge upward scroll is cut to -160', -5000, 0, false, Math.exp(-0.288)],
    ['Ctrl counts four times', 100, 0, true, Math.exp(0.72)],
    ['no delta', 0, 0, false, 1],
  ])('%s', (_, deltaY, mode, ctrl, factor) => {
    expect(wheelZoomFactor(deltaY, mode, ctrl)).toBeCloseTo(factor, 12);
  });

  it.each([
    [0.5, 0.75, -0.625],
    [0.75, 0.75, -0.625],
    [1, 1, 0],
    [1.5, 1.5, 1.25],
    [3, 1.5, 1.25],
  ])('zoom %s is kept at %s with light %s', (z, kept, light) => {
    expect(clampZoom(z)).toBe(kept);
    expect(zoomLightIntensity(clampZoom(z))).toBeCloseTo(light, 12);
  });

  it('brings the camera closer when the fingers spread', () => {
    expect(pinchZoomTarget(1.2, 100, 200)).toBeCloseTo(0.6, 12);
    expect(pinchZoomTarget(1.2, 0, 200)).toBe(1.2);
  });
});

describe('orbit and release', () => {
  const rig = (fields) => ({
    yawTarget: 0,
    yawVelocity: 0,
    heightTarget: 0,
    heightVelocity: 0,
    zoom: 1,
    ...fields,
  });

  it('turns left for a drag right and rises for a drag down, scaled by a near zoom', () => {
    const r = rig({ zoom: 0.5 });
    applyOrbitMove(r, 10, 10, 1000 / 60);
    expect(r.yawTarget).toBeCloseTo(-0.03, 12);
    expect(r.heightTarget).toBeCloseTo(0.06, 12);
    expect(r.yawVelocity).toBeCloseTo(-0.03 * 60 * 0.4, 9);
  });

  it('keeps the height within its range and treats a zero step as 1/240 s', () => {
    const r = rig({ heightTarget: 2.9 });
    applyOrbitMove(r, 0, 100, 0);
    expect(r.heightTarget).toBe(3);
    expect(r.heightVelocity).toBeCloseTo(1.2 * 240 * 0.4, 9);
  });

  it.each([
    [
      'a release within 90 ms leaves no inertia',
      89,
      false,
      { yawVelocity: 2, heightVelocity: 1 },
      0,
      0,
    ],
    [
      'a release while pinching leaves no inertia',
      400,
      true,
      { yawVelocity: 2, heightVelocity: 1 },
      0,
      0,
    ],
    ['a slow release keeps its speed', 90, false, { yawVelocity: 2, heightVelocity: 1 }, 2, 1],
    [
      'a fast flick is capped at a combined 7',
      300,
      false,
      { yawVelocity: 30, heightVelocity: 40 },
      4.2,
      5.6,
    ],
  ])('%s', (_, held, pinching, fields, yaw, height) => {
    const r = rig(fields);
    applyReleaseInertia(r, held, pinching);
    expect(r.yawVelocity).toBeCloseTo(yaw, 12);
    expect(r.heightVelocity).toBeCloseTo(height, 12);
  });
});
