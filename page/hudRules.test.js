import { describe, expect, it } from 'vitest';
import {
  ARC_LENGTH,
  DIAL_GAIN,
  WHEEL_GAIN,
  consoleDragValue,
  consoleFitsWindow,
  consoleKeyValue,
  consoleValueNow,
  dialStyle,
  progressPercent,
  readoutBottom,
  readoutText,
  swanMenuPosition,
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

describe('readout placement', () => {
  // A 360 x 640 window with the console open: its top edge 187 px above the bottom.
  it.each([
    ['nothing open: its own place', { consoleTop: null, resultOpen: false }, 96],
    ['above an open console, 12 px clear of it', { consoleTop: 453, resultOpen: false }, 199],
    ['a console lower than its place changes nothing', { consoleTop: 600, resultOpen: false }, 96],
    ['not at all over the result card', { consoleTop: null, resultOpen: true }, null],
    ['not over the card above an open console either', { consoleTop: 453, resultOpen: true }, null],
    [
      'an unreadable console edge counts as none',
      { consoleTop: Number.NaN, resultOpen: false },
      96,
    ],
  ])('%s', (_, open, bottom) => {
    expect(readoutBottom({ restingBottom: 96, viewportHeight: 640, ...open })).toBe(bottom);
  });

  it('keeps a readable place when its own style gives none', () => {
    expect(
      readoutBottom({ restingBottom: Number.NaN, viewportHeight: 640, resultOpen: false }),
    ).toBe(0);
  });
});

describe('console keys', () => {
  it.each([
    ['ArrowUp', 0.5, 0.55],
    ['ArrowRight', 0.5, 0.55],
    ['ArrowDown', 0.5, 0.45],
    ['ArrowLeft', 0.02, 0],
    ['PageUp', 0.5, 0.7],
    ['PageDown', 0.1, 0],
    ['ArrowUp', 0.98, 1],
    ['Home', 0.5, 0],
    ['End', 0.5, 1],
    ['v', 0.5, null],
    ['Enter', 0.5, null],
  ])('%s from %s gives %s', (key, value, next) => {
    const got = consoleKeyValue(value, key);
    if (next === null) expect(got).toBeNull();
    else expect(got).toBeCloseTo(next, 9);
  });

  it('announces whole percents', () => {
    expect([consoleValueNow(0), consoleValueNow(0.555), consoleValueNow(1)]).toEqual([
      '0',
      '56',
      '100',
    ]);
  });
});

describe('progressPercent', () => {
  it.each([
    [0, 0],
    [0.004, 0],
    [0.5, 50],
    [0.999, 99], // 100 only once every program is ready
    [1, 100],
    [1.7, 100],
    [-0.2, 0],
    [Number.NaN, 0],
    [undefined, 0],
  ])('shows %s as %s %%', (share, percent) => {
    expect(progressPercent(share)).toBe(percent);
  });
});

describe('readoutText', () => {
  it.each([
    ['drain', 0.95, 'DRAIN 95'],
    ['jets', 0.4, 'JETS 40'],
    ['heat', 0.005, 'HEAT 1'],
    ['lights', 0, 'LIGHTS 0'],
  ])('%s at %s reads %s', (key, value, text) => {
    expect(readoutText(key, value)).toBe(text);
  });
});

describe('swanMenuPosition', () => {
  it.each([
    ['beside the pointer', 300, 200, { left: 308, top: 190 }],
    ['kept 170 px from the right edge', 1250, 200, { left: 1110, top: 190 }],
    ['kept 60 px from the bottom edge', 300, 790, { left: 308, top: 740 }],
    ['kept on screen at the top', 300, 4, { left: 308, top: 0 }],
  ])('%s', (_, x, y, pos) => {
    expect(swanMenuPosition(x, y, 1280, 800)).toEqual(pos);
  });
});
