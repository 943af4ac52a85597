import { afterEach, describe, expect, it, vi } from 'vitest';
import { RepeatWrapping, SRGBColorSpace } from 'three';
import { makeGridTexture, makePlankTexture } from './textures.js';

const contextOf = (texture) => texture.image.getContext('2d');

afterEach(() => vi.restoreAllMocks());

describe('makeGridTexture', () => {
  it.each([
    // size, cells, strokes (cells + 1 each way), line width
    [256, 4, 10, 256 / 4 / 6],
    [256, 8, 18, 256 / 8 / 6],
    [64, 16, 34, 2],
  ])('%i px with %i cells strokes %i lines of width %f', (size, cells, strokes, width) => {
    const ctx = contextOf(makeGridTexture(size, cells, '#26221e', '#171412'));
    const lines = ctx.callsOf('stroke');
    expect(lines).toHaveLength(strokes);
    for (const line of lines) {
      expect(line.lineWidth).toBeCloseTo(width, 10);
      expect(line.strokeStyle).toBe('#171412');
    }
  });

  it('fills the canvas first and puts the outer lines on both edges', () => {
    const texture = makeGridTexture(256, 4, '#1a2029', '#12161d');
    const ctx = contextOf(texture);
    expect(ctx.calls[0]).toMatchObject({
      name: 'fillRect',
      args: [0, 0, 256, 256],
      fillStyle: '#1a2029',
    });
    const from = ctx.callsOf('moveTo').map((c) => c.args);
    const to = ctx.callsOf('lineTo').map((c) => c.args);
    const segments = from.map((start, i) => [...start, ...to[i]]);
    const expected = [0, 64, 128, 192, 256].flatMap((at) => [
      [at, 0, at, 256],
      [0, at, 256, at],
    ]);
    expect(segments).toEqual(expected);
    expect(texture.wrapS).toBe(RepeatWrapping);
    expect(texture.wrapT).toBe(RepeatWrapping);
    expect(texture.colorSpace).toBe(SRGBColorSpace);
  });
});

describe('makePlankTexture', () => {
  it('paints four planks with seams, 26 grain strokes each and a knot when rand < 0.7', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    const ctx = contextOf(makePlankTexture());
    expect(ctx.callsOf('fillRect').map((c) => c.fillStyle)).toEqual([
      '#6b4e2e',
      '#5a4023',
      '#74582f',
      '#4e3820',
    ]);
    expect(ctx.callsOf('strokeRect').map((c) => c.args)).toEqual([
      [-2, 1, 260, 62],
      [-2, 65, 260, 62],
      [-2, 129, 260, 62],
      [-2, 193, 260, 62],
    ]);
    const grain = ctx.callsOf('bezierCurveTo');
    expect(grain).toHaveLength(4 * 26);
    // rand 0.5: y0 = 64p + 32, x0 = 128, no vertical jitter, alpha 0.22.
    expect(grain[0].args).toEqual([168, 32, 248, 32, 384, 32]);
    const grainStrokes = ctx.callsOf('stroke');
    expect(grainStrokes[0].strokeStyle).toBe('rgba(40, 24, 10, 0.22)');
    expect(grainStrokes[0].lineWidth).toBe(1.75);
    const knots = ctx.callsOf('ellipse');
    expect(knots).toHaveLength(4);
    expect(knots[3].args).toEqual([128, 192 + 32, 4.5, 3, 0.5, 0, Math.PI * 2]);
  });

  it('skips the knot when rand is 0.7 or more, and paints anew on every call', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.75);
    const a = makePlankTexture();
    const b = makePlankTexture();
    expect(contextOf(a).callsOf('ellipse')).toHaveLength(0);
    expect(a.image).not.toBe(b.image);
  });
});
