import { describe, expect, it } from 'vitest';
import {
  joystickLean,
  joystickValue,
  knobRotation,
  knobValue,
  tiltEaseRate,
  unwrapAngle,
  wheelStep,
} from './podRules.js';

describe('unwrapAngle', () => {
  it.each([
    ['across the ±π line, clockwise', -2 * Math.PI + 0.04, 0.04],
    ['across the ±π line, anticlockwise', 2 * Math.PI - 0.04, -0.04],
    ['an ordinary step', 0.3, 0.3],
    ['exactly half a turn', Math.PI, Math.PI],
    ['a missing angle', Number.NaN, 0],
  ])('%s', (_, delta, expected) => {
    expect(unwrapAngle(delta)).toBeCloseTo(expected, 12);
  });
});

describe('joystick', () => {
  it.each([
    // v0, dy (px up), value, lean
    [0.2, 300, 1, 1],
    [0.2, 130, 0.85, 1],
    [0.4, 65, 0.725, 0.5],
    [0.4, -65, 0.075, -0.5],
    [0.4, -130, 0, -1],
    [1, 100, 1, 100 / 130],
    [0.4, 0, 0.4, 0],
  ])('from %f dragged %f px up: value %f, lean %f', (v0, dy, value, lean) => {
    expect(joystickValue(v0, dy)).toBeCloseTo(value, 12);
    expect(joystickLean(dy)).toBeCloseTo(lean, 12);
  });

  it('eases faster while dragged and never overshoots', () => {
    expect(tiltEaseRate(0.05, true)).toBe(1);
    expect(tiltEaseRate(0.05, false)).toBeCloseTo(0.45, 12);
    expect(tiltEaseRate(0.5, false)).toBe(1);
    expect(tiltEaseRate(0, false)).toBe(0);
  });
});

describe('knob', () => {
  it('takes 2.5 turns over the full range, clockwise as it rises', () => {
    expect(knobValue(0, 5 * Math.PI)).toBeCloseTo(1, 12);
    expect(knobValue(0.5, -Math.PI)).toBeCloseTo(0.3, 12);
    expect(knobRotation(1)).toBeCloseTo(-5 * Math.PI, 12);
  });

  it('clamps an overshoot without losing it', () => {
    // 0.9 plus half a turn (0.2) lies past the top; winding 0.05 turn back still reads 1
    expect(knobValue(0.9, Math.PI)).toBe(1);
    expect(knobValue(0.9, Math.PI - 0.1 * Math.PI)).toBe(1);
    expect(knobValue(0.9, Math.PI - 0.6 * Math.PI)).toBeCloseTo(0.98, 12);
  });

  it.each([
    ['scroll down lowers', 0.5, 100, 0.455],
    ['scroll up raises', 0.5, -3, 0.545],
    ['zero delta raises', 0.5, 0, 0.545],
    ['stops at the top', 0.98, -100, 1],
    ['stops at the bottom', 0.02, 100, 0],
  ])('wheel: %s', (_, current, deltaY, expected) => {
    expect(wheelStep(current, deltaY)).toBeCloseTo(expected, 12);
  });
});
