import { describe, expect, it } from 'vitest';
import {
  ARC_LENGTH,
  DIAL_GAIN,
  WHEEL_GAIN,
  consoleDragValue,
  consoleFitsWindow,
  dialStyle,
  wheelStyle,
} from './hudRules.js';

describe('console drags', () => {
  it('maps a drag upwards to a higher value with the dial and wheel gains', () => {
    expect(consoleDragValue(0.5, 300, 210, DIAL_GAIN)).toBeCloseTo(1, 10);
    expect(consoleDragValue(0.5, 300, 410, WHEEL_GAIN)).toBeCloseTo(0, 10);
    expect(consoleDragValue(0.5, 300, 100, DIAL_GAIN)).toBe(1);
  });
});

describe('console drawing', () => {
  it('draws a dial at 0.5 with the mark straight up and half the arc', () => {
    const style = dialStyle(0.5);
    expect(style.transform).toBe('rotate(0deg)');
    expect(style.dashOffset).toBeCloseTo(ARC_LENGTH / 2, 9);
    expect(ARC_LENGTH).toBeCloseTo(185.354, 3);
  });

  it.each([
    [0, 'rotate(-135deg)', ARC_LENGTH],
    [1, 'rotate(135deg)', 0],
  ])('draws a dial at %s', (v, transform, offset) => {
    expect(dialStyle(v)).toEqual({ transform, dashOffset: offset });
  });

  it.each([
    [0.4, '-44px', '40'],
    [0, '0px', '0'],
    [1, '-110px', '100'],
    [0.123, '-13.5px', '12'],
  ])('draws a wheel at %s', (v, y, text) => {
    expect(wheelStyle(v)).toEqual({ backgroundPositionY: y, text });
  });
});

describe('consoleFitsWindow', () => {
  it.each([
    ['a narrow media query', { matchMedia: () => ({ matches: true }), innerWidth: 1280 }, true],
    ['a wide media query', { matchMedia: () => ({ matches: false }), innerWidth: 500 }, false],
    ['720 px without media queries', { innerWidth: 720 }, true],
    ['721 px without media queries', { innerWidth: 721 }, false],
    ['no window', undefined, false],
  ])('%s', (_, win, fits) => {
    expect(consoleFitsWindow(win)).toBe(fits);
  });
});
