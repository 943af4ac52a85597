// The bench's comparison of two stage pictures (tools/benchmark/lib/pictures.js).
import { describe, expect, it } from 'vitest';
import {
  STAGE_ROWS,
  compareStage,
  halfSize,
  meanLuminance,
  rowsOf,
  sideBySide,
} from '../../tools/benchmark/lib/pictures.js';

/** A picture filled by `colourAt(x, y)` → [r, g, b]. */
function picture(width, height, colourAt) {
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      data.set([...colourAt(x, y), 255], (y * width + x) * 4);
    }
  }
  return { width, height, data };
}

/** Stripes with some structure, so that SSIM has something to compare. */
const stripes = (x, y) => (((x >> 3) + (y >> 3)) % 2 === 0 ? [200, 180, 160] : [30, 40, 50]);
const grey = (level) => () => [level, level, level];

describe('stage pictures', () => {
  it.each([
    ['black', grey(0), 0],
    ['white', grey(255), 1],
    ['pure green, by its Rec. 709 weight', () => [0, 255, 0], 0.7152],
  ])('mean luminance of %s', (_, colour, luminance) => {
    expect(meanLuminance(picture(4, 4, colour))).toBeCloseTo(luminance, 6);
  });

  it('judges only the stage rows: the title and the controls do not count', () => {
    const scene = picture(64, 800, stripes);
    // the same stage, with other overlays above and below it
    const overlaid = picture(64, 800, (x, y) =>
      y < STAGE_ROWS.from || y >= STAGE_ROWS.to ? grey(255)() : stripes(x, y),
    );
    const look = compareStage(scene, overlaid);
    expect(look.ssim).toBeCloseTo(1, 6);
    expect(look.luminanceA).toBeCloseTo(look.luminanceB, 9);
    expect(rowsOf(overlaid).height).toBe(STAGE_ROWS.to - STAGE_ROWS.from);
  });

  it('a darker, flatter stage is less alike and darker', () => {
    const scene = picture(320, 800, stripes);
    const darker = picture(320, 800, (x, y) => stripes(x, y).map((c) => c * 0.5));
    const flat = picture(320, 800, grey(100));
    const dim = compareStage(darker, scene);
    expect(dim.luminanceA / dim.luminanceB).toBeCloseTo(0.5, 2);
    expect(compareStage(flat, scene).ssim).toBeLessThan(0.2);
    expect(compareStage(flat, scene).ssim).toBeLessThan(dim.ssim);
  });

  it('refuses pictures of different sizes and rows outside the picture', () => {
    expect(() => compareStage(picture(64, 800, stripes), picture(32, 800, stripes))).toThrow(
      /differ in size/,
    );
    expect(() => rowsOf(picture(64, 600, stripes))).toThrow(/not inside/);
  });

  it('puts two pictures side by side at half size, the first on the left', () => {
    const left = halfSize(picture(4, 2, grey(10)));
    const right = halfSize(picture(4, 2, (x) => [x < 2 ? 0 : 200, 0, 0]));
    const pair = sideBySide(left, right);
    expect([pair.width, pair.height]).toEqual([4, 1]);
    expect(Array.from(pair.data.filter((_, i) => i % 4 === 0))).toEqual([10, 10, 0, 200]);
  });
});
