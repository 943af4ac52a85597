import { CanvasTexture, MeshStandardMaterial, RepeatWrapping, SRGBColorSpace } from 'three';
import { createCanvas } from './canvas.js';

const PLANK_SIZE = 256;
const PLANK_HEIGHT = 64;
const PLANK_COLORS = ['#6b4e2e', '#5a4023', '#74582f', '#4e3820'];
const GRAIN_STROKES = 26;

function repeatingSrgb(texture) {
  texture.wrapS = RepeatWrapping;
  texture.wrapT = RepeatWrapping;
  texture.colorSpace = SRGBColorSpace;
  return texture;
}

/**
 * A tiled grid: square canvas of `size` pixels, `cells` tiles a side. The outermost lines sit
 * on the canvas edge, so each shows half its width; repeated, the halves meet as one line.
 */
export function makeGridTexture(size, cells, fill, line) {
  const canvas = createCanvas(size, size);
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = fill;
  ctx.fillRect(0, 0, size, size);
  ctx.strokeStyle = line;
  ctx.lineWidth = Math.max(2, size / cells / 6);
  const cell = size / cells;
  for (let l = 0; l <= cells; l++) {
    const at = l * cell;
    ctx.beginPath();
    ctx.moveTo(at, 0);
    ctx.lineTo(at, size);
    ctx.stroke();
    ctx.beginPath();
    ctx.moveTo(0, at);
    ctx.lineTo(size, at);
    ctx.stroke();
  }
  return repeatingSrgb(new CanvasTexture(canvas));
}

function paintGrain(ctx, top) {
  for (let g = 0; g < GRAIN_STROKES; g++) {
    const y0 = top + 4 + Math.random() * 56;
    const x0 = Math.random() * PLANK_SIZE;
    const alpha = 0.12 + Math.random() * 0.2;
    ctx.strokeStyle = `rgba(40, 24, 10, ${alpha})`;
    ctx.lineWidth = 1 + Math.random() * 1.5;
    ctx.beginPath();
    ctx.moveTo(x0, y0);
    const c1y = y0 + (Math.random() - 0.5) * 6;
    const c2y = y0 + (Math.random() - 0.5) * 8;
    const endY = y0 + (Math.random() - 0.5) * 5;
    ctx.bezierCurveTo(x0 + 40, c1y, x0 + 120, c2y, x0 + PLANK_SIZE, endY);
    ctx.stroke();
  }
}

function paintKnot(ctx, top) {
  const x = 20 + Math.random() * 216;
  const y = top + 10 + Math.random() * 44;
  const rx = 3 + Math.random() * 3;
  const ry = 2 + Math.random() * 2;
  const rotation = Math.random();
  ctx.fillStyle = 'rgba(35, 20, 9, 0.5)';
  ctx.beginPath();
  ctx.ellipse(x, y, rx, ry, rotation, 0, Math.PI * 2);
  ctx.fill();
}

/** Four wooden planks with grain and the odd knot; every call paints a new random pattern. */
export function makePlankTexture() {
  const canvas = createCanvas(PLANK_SIZE, PLANK_SIZE);
  const ctx = canvas.getContext('2d');
  PLANK_COLORS.forEach((color, p) => {
    const top = p * PLANK_HEIGHT;
    ctx.fillStyle = color;
    ctx.fillRect(0, top, PLANK_SIZE, PLANK_HEIGHT);
    // Overhangs left and right so only the seams above and below the plank show.
    ctx.strokeStyle = 'rgba(30, 18, 8, 0.55)';
    ctx.lineWidth = 3;
    ctx.strokeRect(-2, top + 1, PLANK_SIZE + 4, PLANK_HEIGHT - 2);
    paintGrain(ctx, top);
    if (Math.random() < 0.7) paintKnot(ctx, top);
  });
  return repeatingSrgb(new CanvasTexture(canvas));
}

/**
 * A square canvas filled with one radial gradient about its centre, from radius `inner`
 * to `outer`, with `stops` as [offset, colour] pairs. No colour space: values are used as
 * painted (soft alpha masks for glows, steam and sparkles).
 */
export function makeRadialTexture(size, inner, outer, stops) {
  const canvas = createCanvas(size, size);
  const ctx = canvas.getContext('2d');
  const centre = size / 2;
  const gradient = ctx.createRadialGradient(centre, centre, inner, centre, centre, outer);
  for (const [offset, color] of stops) gradient.addColorStop(offset, color);
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, size, size);
  return new CanvasTexture(canvas);
}

/** A standard material whose `map` is tiled `repeat` ([u, v]) times over each face. */
export function tiledMaterial(map, repeat, params) {
  map.repeat.set(repeat[0], repeat[1]);
  return new MeshStandardMaterial({ map, ...params });
}
