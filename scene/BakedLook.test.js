import { PlaneGeometry } from 'three';
import { describe, expect, it } from 'vitest';
import { refined } from './BakedLook.js';

/** Every triangle of an indexed shape as three corner positions. */
function triangles(geometry) {
  const p = geometry.attributes.position;
  const index = geometry.index.array;
  const corner = (k) => [p.getX(index[k]), p.getY(index[k]), p.getZ(index[k])];
  const out = [];
  for (let t = 0; t < index.length; t += 3) out.push([corner(t), corner(t + 1), corner(t + 2)]);
  return out;
}

const edge = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
// signed area along y: positive for a triangle whose front faces up
const upArea = ([a, b, c]) => ((b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2])) / 2;

describe('a shape split finer for the bake', () => {
  it.each([
    ['facing up, split to short edges', -Math.PI / 2, true],
    ['facing down, left as it is', Math.PI / 2, false],
  ])('%s', (_, turn, split) => {
    const board = new PlaneGeometry(2.1, 0.4).rotateX(turn);
    const finer = refined(board, 0.15);
    const parts = triangles(finer);
    const longest = Math.max(...parts.flatMap(([a, b, c]) => [edge(a, b), edge(b, c), edge(c, a)]));
    if (split) expect(longest).toBeLessThanOrEqual(0.15);
    else expect(parts).toHaveLength(2);
    // the same surface, wound the same way, nothing lost or doubled
    const total = parts.reduce((sum, t) => sum + upArea(t), 0);
    expect(Math.abs(total)).toBeCloseTo(2.1 * 0.4, 6);
    for (const t of parts) expect(Math.sign(upArea(t))).toBe(Math.sign(total));
    // every vertex keeps a unit normal and a texture coordinate inside the board's
    const { normal, uv } = finer.attributes;
    for (let i = 0; i < normal.count; i++) {
      expect(Math.hypot(normal.getX(i), normal.getY(i), normal.getZ(i))).toBeCloseTo(1, 6);
      expect(uv.getX(i)).toBeGreaterThanOrEqual(0);
      expect(uv.getX(i)).toBeLessThanOrEqual(1);
    }
  });

  it('shares each new vertex between the triangles that meet there', () => {
    const finer = refined(new PlaneGeometry(1, 1).rotateX(-Math.PI / 2), 0.15);
    const seen = new Set();
    const p = finer.attributes.position;
    for (let i = 0; i < p.count; i++) seen.add(`${p.getX(i).toFixed(5)},${p.getZ(i).toFixed(5)}`);
    expect(seen.size).toBe(p.count);
  });
});
