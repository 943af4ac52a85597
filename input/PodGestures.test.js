// The pointer's gestures on the real pods: drags and wheel notches write the tub, and the
// pods, updated as the frame updates them, show what it holds.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WIDTH, arc, makeRig, stubRigWindow } from '../tests/support/podRig.js';

beforeEach(stubRigWindow);
afterEach(() => vi.unstubAllGlobals());

describe('joystick drags', () => {
  it.each([
    // label, key, start value, pointer offsets upwards (px), value after, counted
    ['JETS 300 px up from 0.2', 'jets', 0.2, [120, 300], 1, 1],
    ['DRAIN up from full', 'drain', 1, [40, 100], 1, 0],
    ['DRAIN 100 px down', 'drain', 1, [-100], 0.5, 1],
    ['away and back to the press point', 'jets', 0.4, [-30, -60, 0], 0.4, 1],
    ['a jitter too small to count', 'jets', 0.4, [0.1], 0.4005, 0],
  ])('%s', (_, key, v0, offsets, value, counted) => {
    const rig = makeRig({ [key]: v0 });
    const start = rig.stickPoint(key);
    expect(rig.press(start)).toBe(true);
    expect(rig.gestures.drag.stick).toBe(true);
    for (const dy of offsets) {
      expect(rig.move({ x: start.x + 7, y: start.y - dy })).toBe('dragging');
    }
    rig.gestures.handleUp();
    expect(rig.state[key]).toBeCloseTo(value, 12);
    expect(rig.state.knobsTurned).toBe(counted);
    expect(rig.audio.click).not.toHaveBeenCalled();
    expect(rig.gestures.drag).toBeNull();
  });

  it('leans fully from 130 px on and eases back upright after release', () => {
    const rig = makeRig({ jets: 0.2 });
    const stick = rig.joy('jets');
    const start = rig.stickPoint('jets');
    rig.press(start);
    // each move, then the frame that shows it
    rig.move({ x: start.x, y: start.y - 65 });
    rig.pods.update(0);
    expect(stick.targetTilt).toBeCloseTo(-0.275, 12);
    rig.move({ x: start.x, y: start.y - 130 });
    rig.pods.update(0);
    expect(stick.targetTilt).toBeCloseTo(-0.55, 12);
    rig.move({ x: start.x, y: start.y - 300 });
    rig.pods.update(0);
    expect(stick.targetTilt).toBeCloseTo(-0.55, 12);
    rig.pods.update(0.05); // a dragged stick follows within one 50 ms frame
    expect(stick.pivot.rotation.x).toBeCloseTo(-0.55, 12);

    rig.gestures.handleUp();
    rig.pods.update(0.05);
    expect(stick.targetTilt).toBe(0);
    expect(stick.pivot.rotation.x).toBeCloseTo(-0.55 * 0.55, 12);
    for (let i = 0; i < 60; i++) rig.pods.update(0.05);
    expect(Math.abs(stick.pivot.rotation.x)).toBeLessThan(1e-6);
    expect(rig.state.jets).toBe(1);
  });

  it('a new press finishes a drag that was left open', () => {
    const rig = makeRig({ jets: 0.4 });
    const start = rig.stickPoint('jets');
    rig.press(start);
    rig.move({ x: start.x, y: start.y - 150 });
    expect(rig.press(rig.centreOf('heat'))).toBe(true);
    expect(rig.gestures.drag.stick).toBe(false);
    rig.pods.update(0);
    expect(rig.joy('jets').targetTilt).toBe(0);
    expect(rig.state.knobsTurned).toBe(1);
  });
});

describe('knob drags', () => {
  it('a quarter turn clockwise on screen raises the value by 0.1, clicking as it goes', () => {
    const rig = makeRig({ heat: 0.55 });
    const c = rig.centreOf('heat');
    const [first, ...rest] = arc(c, 20, 0, Math.PI / 2);
    expect(rig.press(first)).toBe(true);
    for (const p of rest) expect(rig.move(p)).toBe('dragging');
    rig.gestures.handleUp();
    expect(rig.state.heat).toBeCloseTo(0.65, 9);
    rig.pods.update(0);
    expect(rig.knob('heat').mesh.rotation.z).toBeCloseTo(-0.65 * 5 * Math.PI, 9);
    expect(rig.audio.click).toHaveBeenCalledTimes(rest.length);
    expect(rig.state.knobsTurned).toBe(1);
  });

  it('crossing the line left of the centre moves the knob a little, not a whole turn', () => {
    const rig = makeRig({ bubbles: 0.6 });
    const c = rig.centreOf('bubbles');
    rig.press({ x: c.x - 20, y: c.y + 1 }); // angle just below π
    rig.move({ x: c.x - 20, y: c.y - 1 }); // angle just above −π
    const step = 2 * Math.atan2(1, 20);
    expect(rig.gestures.drag.accumulated).toBeCloseTo(step, 9);
    expect(rig.state.bubbles).toBeCloseTo(0.6 + step / (5 * Math.PI), 9);
  });

  it('winds an overshoot past 1 back before the value comes down', () => {
    const rig = makeRig({ lights: 0.9 });
    const c = rig.centreOf('lights');
    const turn = (from, to) => {
      for (const p of arc(c, 20, from, to, 16).slice(1)) rig.move(p);
    };
    rig.press({ x: c.x + 20, y: c.y });
    turn(0, Math.PI); // half a turn: 0.9 + 0.2 reads 1
    expect(rig.state.lights).toBe(1);
    const clicks = rig.audio.click.mock.calls.length;
    turn(Math.PI, 0.6 * Math.PI); // 0.2 turn back: 1.1 − 0.08 is still past the top
    expect(rig.state.lights).toBe(1);
    expect(rig.audio.click).toHaveBeenCalledTimes(clicks);
    turn(0.6 * Math.PI, 0.4 * Math.PI); // another 0.1 turn: 1.02 − 0.04
    expect(rig.state.lights).toBeCloseTo(0.98, 9);
    expect(rig.audio.click.mock.calls.length).toBeGreaterThan(clicks);
    rig.gestures.handleUp();
    expect(rig.state.knobsTurned).toBe(1);
  });

  it('a press alone changes nothing, sounds nothing and does not count', () => {
    const rig = makeRig();
    const c = rig.centreOf('heat');
    rig.press({ x: c.x + 20, y: c.y });
    rig.move({ x: c.x + 20, y: c.y });
    rig.gestures.handleUp();
    expect(rig.state.heat).toBe(0.55);
    expect(rig.audio.click).not.toHaveBeenCalled();
    expect(rig.state.knobsTurned).toBe(0);
  });
});

describe('wheel over a knob', () => {
  it.each([
    // label, key, start, deltaY, value after, counted
    ['scrolling down lowers', 'bubbles', 0.6, 120, 0.555, 1],
    ['a zero delta raises', 'lights', 0.5, 0, 0.545, 1],
    ['up at the top changes nothing', 'heat', 1, -100, 1, 0],
    ['down at the bottom changes nothing', 'bubbles', 0, 100, 0, 0],
  ])('%s', (_, key, start, deltaY, value, counted) => {
    const rig = makeRig({ [key]: start });
    expect(rig.wheel(rig.centreOf(key), deltaY)).toBe(true);
    expect(rig.state[key]).toBeCloseTo(value, 12);
    expect(rig.state.knobsTurned).toBe(counted);
    expect(rig.audio.click).toHaveBeenCalledTimes(counted);
    rig.pods.update(0);
    expect(rig.knob(key).mesh.rotation.z).toBeCloseTo(-value * 5 * Math.PI, 12);
  });

  it('is left to the camera during a drag and away from the knobs', () => {
    const rig = makeRig();
    expect(rig.wheel({ x: WIDTH / 2, y: 5 }, 100)).toBe(false);
    rig.press(rig.stickPoint('drain'));
    expect(rig.wheel(rig.centreOf('lights'), -100)).toBe(false);
    expect(rig.state.lights).toBe(0.12);
    expect(rig.state.knobsTurned).toBe(0);
  });
});
