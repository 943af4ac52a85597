// Two pictures of the stage compared as a viewer sees them: structural similarity (SSIM)
// and mean luminance over the stage alone, and the pair side by side on disk.
import { writeFileSync } from 'node:fs';
import jpeg from 'jpeg-js';
import { PNG } from 'pngjs';
import { ssim } from 'ssim.js';

/**
 * The stage's rows in a 1280×800 window: below the title and above the bottom controls,
 * so the overlay (the same in both pictures) does not lift the likeness.
 */
export const STAGE_ROWS = Object.freeze({ from: 60, to: 720 });

/** { width, height, data } (RGBA bytes) of a PNG file's contents. */
export function decodePng(buffer) {
  const { width, height, data } = PNG.sync.read(buffer);
  return { width, height, data };
}

/** Rows [from, to) of a picture, as a picture of its own. */
export function rowsOf(image, { from, to } = STAGE_ROWS) {
  if (from < 0 || to > image.height || from >= to) {
    throw new Error(`rows ${from}–${to} are not inside a picture ${image.height} rows tall`);
  }
  const stride = image.width * 4;
  return {
    width: image.width,
    height: to - from,
    data: image.data.subarray(from * stride, to * stride),
  };
}

/** Mean relative luminance (Rec. 709 weights on the stored sRGB values), 0 to 1. */
export function meanLuminance(image) {
  const { data } = image;
  let sum = 0;
  for (let i = 0; i < data.length; i += 4) {
    sum += 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2];
  }
  return sum / (255 * (data.length / 4));
}

/**
 * SSIM of two pictures of one size, with ssim.js's defaults (grey levels, the original
 * method's downsampling to about 256 pixels on the short side).
 */
export function similarity(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`pictures differ in size: ${a.width}×${a.height} and ${b.width}×${b.height}`);
  }
  const copy = (image) => ({
    width: image.width,
    height: image.height,
    data: new Uint8ClampedArray(image.data),
  });
  return ssim(copy(a), copy(b)).mssim;
}

/** SSIM and each picture's mean luminance, on the stage's rows only. */
export function compareStage(a, b, rows = STAGE_ROWS) {
  const stageA = rowsOf(a, rows);
  const stageB = rowsOf(b, rows);
  return {
    ssim: similarity(stageA, stageB),
    luminanceA: meanLuminance(stageA),
    luminanceB: meanLuminance(stageB),
  };
}

/** A picture at half its size, each pixel the mean of a 2×2 block. */
export function halfSize(image) {
  const width = image.width >> 1;
  const height = image.height >> 1;
  const data = new Uint8Array(width * height * 4);
  const src = image.data;
  const stride = image.width * 4;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const top = 2 * y * stride + 8 * x;
      const out = (y * width + x) * 4;
      for (let c = 0; c < 4; c++) {
        const sum =
          src[top + c] + src[top + 4 + c] + src[top + stride + c] + src[top + stride + 4 + c];
        data[out + c] = (sum + 2) >> 2;
      }
    }
  }
  return { width, height, data };
}

/** `left` and `right` (one height) next to each other. */
export function sideBySide(left, right) {
  if (left.height !== right.height) throw new Error('side by side needs pictures of one height');
  const width = left.width + right.width;
  const data = new Uint8Array(width * left.height * 4);
  for (let y = 0; y < left.height; y++) {
    const row = y * width * 4;
    data.set(left.data.subarray(y * left.width * 4, (y + 1) * left.width * 4), row);
    data.set(
      right.data.subarray(y * right.width * 4, (y + 1) * right.width * 4),
      row + left.width * 4,
    );
  }
  return { width, height: left.height, data };
}

export function writePng(path, image) {
  const png = new PNG({ width: image.width, height: image.height });
  png.data = Buffer.from(image.data.buffer, image.data.byteOffset, image.data.byteLength);
  writeFileSync(path, PNG.sync.write(png));
}

export function writeJpeg(path, image, quality = 80) {
  writeFileSync(path, jpeg.encode(image, quality).data);
}
