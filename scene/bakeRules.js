// Light baked once into a still surface's vertices, split by what changes while the toy
// runs, so that a frame only scales a few sums: the key light (HEAT, with its shadow), the
// warm lamp and the cool fill (HEAT), the two party lights (LIGHTS), the candles (flicker,
// douse, relight, moves), the sky's weight for the zoom's sky light and the environment,
// the night dome's orbs, and the lights that never change summed into one colour.
//
// The sums follow three.js's own diffuse lighting: irradiance = N·L × colour × intensity ×
// distance attenuation, which the drawing program multiplies by albedo / π.

/** Floats per vertex in each baked attribute. */
export const FIXED_SIZE = 3;
export const TERMS_SIZE = 4;
export const PARTY_SIZE = 4;
export const NIGHT_SIZE = 3;

/** Where each scalar sum lies: `terms` = key, warm, cool, sky weight; `party` = A, B, candles. */
export const KEY = 0;
export const WARM = 1;
export const COOL = 2;
export const SKY = 3;
export const PARTY_A = 0;
export const PARTY_B = 1;
export const CANDLES = 2;

/**
 * A vertex sees a point light from no nearer than this: a vertex lit as a pixel would be,
 * right under a flame, would make one bright spike where a pixel shader shows a soft patch
 * spread over the neighbouring vertices.
 */
export const NEAREST_LIGHT = 0.22;

/** three.js's falloff of a point light: inverse square, eased to 0 at `cutoff` (0 = none). */
export function distanceAttenuation(distance, cutoff, decay) {
  let falloff = 1 / Math.max(distance ** decay, 0.01);
  if (cutoff > 0) {
    const t = Math.min(1, Math.max(0, 1 - (distance / cutoff) ** 4));
    falloff *= t * t;
  }
  return falloff;
}

/**
 * Irradiance factor at a point with unit normal n from a point light at l (N·L ×
 * attenuation, without colour or intensity); the distance is held at `nearest` or more.
 */
export function pointFactor(px, py, pz, nx, ny, nz, light, nearest = NEAREST_LIGHT) {
  const dx = light.x - px;
  const dy = light.y - py;
  const dz = light.z - pz;
  const facing = nx * dx + ny * dy + nz * dz;
  if (facing <= 0) return 0;
  const squared = dx * dx + dy * dy + dz * dz;
  if (light.distance > 0 && squared >= light.distance * light.distance) return 0;
  const length = Math.sqrt(squared);
  const dotNL = facing / length;
  return dotNL * distanceAttenuation(Math.max(length, nearest), light.distance, light.decay);
}

/** How much a surface facing n takes of a hemisphere light from above: 0 facing down, 1 up. */
export function skyWeight(ny) {
  return 0.5 * ny + 0.5;
}

/**
 * A shadow map of the key light, filled on the CPU: the scene seen from the light along
 * `toLight` (unit, from the scene towards the light), `halfSize` each way of its axis,
 * `resolution` cells a side; each cell keeps how far towards the light the nearest caster
 * reaches there.
 */
export function createShadowMap(toLight, halfSize, resolution) {
  const [dx, dy, dz] = toLight;
  // the light camera's own axes, as three.js's lookAt makes them with y up
  // straight above, any level axis will do
  const r = Math.hypot(dz, dx);
  const rx = r > 1e-6 ? dz / r : 1;
  const rz = r > 1e-6 ? -dx / r : 0;
  const right = [rx, 0, rz];
  const up = [dy * rz - dz * 0, dz * rx - dx * rz, dx * 0 - dy * rx];
  return {
    toLight: [dx, dy, dz],
    right,
    up,
    halfSize,
    resolution,
    depth: new Float32Array(resolution * resolution).fill(-Infinity),
  };
}

/** Empties a shadow map for a new fill. */
export function clearShadowMap(map) {
  map.depth.fill(-Infinity);
}

function project(map, x, y, z, out, o) {
  const { right, up, toLight, halfSize, resolution } = map;
  const scale = resolution / (2 * halfSize);
  out[o] = (x * right[0] + y * right[1] + z * right[2] + halfSize) * scale;
  out[o + 1] = (x * up[0] + y * up[1] + z * up[2] + halfSize) * scale;
  out[o + 2] = x * toLight[0] + y * toLight[1] + z * toLight[2];
}

const corners = new Float64Array(9);

/** Draws one caster triangle (world positions) into the map, keeping the nearest to the light. */
export function castTriangle(map, ax, ay, az, bx, by, bz, cx, cy, cz) {
  project(map, ax, ay, az, corners, 0);
  project(map, bx, by, bz, corners, 3);
  project(map, cx, cy, cz, corners, 6);
  const x0 = corners[0];
  const y0 = corners[1];
  const d0 = corners[2];
  const x1 = corners[3];
  const y1 = corners[4];
  const d1 = corners[5];
  const x2 = corners[6];
  const y2 = corners[7];
  const d2 = corners[8];
  const area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  if (Math.abs(area) < 1e-12) return;
  const n = map.resolution;
  const minX = Math.max(0, Math.floor(Math.min(x0, x1, x2)));
  const maxX = Math.min(n - 1, Math.ceil(Math.max(x0, x1, x2)));
  const minY = Math.max(0, Math.floor(Math.min(y0, y1, y2)));
  const maxY = Math.min(n - 1, Math.ceil(Math.max(y0, y1, y2)));
  const depth = map.depth;
  for (let j = minY; j <= maxY; j++) {
    const sy = j + 0.5;
    for (let i = minX; i <= maxX; i++) {
      const sx = i + 0.5;
      const w0 = ((x1 - sx) * (y2 - sy) - (x2 - sx) * (y1 - sy)) / area;
      const w1 = ((x2 - sx) * (y0 - sy) - (x0 - sx) * (y2 - sy)) / area;
      const w2 = 1 - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const d = w0 * d0 + w1 * d1 + w2 * d2;
      const k = j * n + i;
      if (d > depth[k]) depth[k] = d;
    }
  }
}

const point = new Float64Array(3);

/**
 * How much of the key light reaches a point with unit normal n: 1 in full light, 0 in
 * full shadow, soft over a 3 × 3 neighbourhood of cells; a point outside the map is lit,
 * as three.js treats what lies outside the shadow camera. The point is first pushed out
 * along its normal by `normalBias` so that a surface never shadows itself.
 */
export function litFraction(map, px, py, pz, nx, ny, nz, normalBias = 0.06, bias = 0.04) {
  project(map, px + nx * normalBias, py + ny * normalBias, pz + nz * normalBias, point, 0);
  const n = map.resolution;
  const ci = Math.floor(point[0]);
  const cj = Math.floor(point[1]);
  if (ci < 0 || cj < 0 || ci >= n || cj >= n) return 1;
  let lit = 0;
  let count = 0;
  for (let j = cj - 1; j <= cj + 1; j++) {
    for (let i = ci - 1; i <= ci + 1; i++) {
      if (i < 0 || j < 0 || i >= n || j >= n) continue;
      count++;
      if (map.depth[j * n + i] <= point[2] + bias) lit++;
    }
  }
  return lit / count;
}

/**
 * The light table a bake reads. Point lights: { x, y, z, distance, decay } plus either
 * `color` (linear [r, g, b], intensity folded in) for the still sums or nothing for a
 * scalar sum. Lists:
 * - `key`: { toLight: unit [x, y, z] } and its `shadow` map (or null);
 * - `warm`, `cool`, `partyA`, `partyB`: one point light each, scalar;
 * - `candles`: point lights with `intensity`, scalar, summed;
 * - `fixed`: point lights with `color`, plus `ambient` (linear [r, g, b]);
 * - `night`: point lights with `color`.
 */
export function bakeVertex(table, px, py, pz, nx, ny, nz, target, i) {
  const { fixed, terms, party, night } = target;
  const k = table.key.toLight;
  const keyNL = Math.max(0, nx * k[0] + ny * k[1] + nz * k[2]);
  const shadow =
    keyNL > 0 && table.key.shadow && target.receivesShadow
      ? litFraction(table.key.shadow, px, py, pz, nx, ny, nz)
      : 1;
  const t = i * TERMS_SIZE;
  terms[t + KEY] = keyNL * shadow;
  terms[t + WARM] = pointFactor(px, py, pz, nx, ny, nz, table.warm);
  terms[t + COOL] = pointFactor(px, py, pz, nx, ny, nz, table.cool);
  terms[t + SKY] = skyWeight(ny);
  const p = i * PARTY_SIZE;
  party[p + PARTY_A] = pointFactor(px, py, pz, nx, ny, nz, table.partyA);
  party[p + PARTY_B] = pointFactor(px, py, pz, nx, ny, nz, table.partyB);
  party[p + CANDLES] = candleSum(table.candles, px, py, pz, nx, ny, nz);
  party[p + 3] = 0;
  addColoured(fixed, i * FIXED_SIZE, table.fixed, px, py, pz, nx, ny, nz);
  const f = i * FIXED_SIZE;
  fixed[f] += table.ambient[0];
  fixed[f + 1] += table.ambient[1];
  fixed[f + 2] += table.ambient[2];
  addColoured(night, i * NIGHT_SIZE, table.night, px, py, pz, nx, ny, nz);
}

function addColoured(out, o, lights, px, py, pz, nx, ny, nz) {
  out[o] = 0;
  out[o + 1] = 0;
  out[o + 2] = 0;
  for (const light of lights) {
    const factor = pointFactor(px, py, pz, nx, ny, nz, light);
    if (factor === 0) continue;
    out[o] += light.color[0] * factor;
    out[o + 1] += light.color[1] * factor;
    out[o + 2] += light.color[2] * factor;
  }
}

/** The candles' scalar sum at one point: each lit candle's intensity × its factor there. */
export function candleSum(candles, px, py, pz, nx, ny, nz) {
  let sum = 0;
  for (const candle of candles) {
    if (candle.intensity > 0) sum += candle.intensity * pointFactor(px, py, pz, nx, ny, nz, candle);
  }
  return sum;
}

/** The key light's share alone, again: after its shadow was cast anew. */
export function bakeKey(table, positions, normals, target) {
  const k = table.key.toLight;
  const count = positions.length / 3;
  for (let i = 0; i < count; i++) {
    const o = i * 3;
    const nx = normals[o];
    const ny = normals[o + 1];
    const nz = normals[o + 2];
    const keyNL = Math.max(0, nx * k[0] + ny * k[1] + nz * k[2]);
    const shadow =
      keyNL > 0 && table.key.shadow && target.receivesShadow
        ? litFraction(
            table.key.shadow,
            positions[o],
            positions[o + 1],
            positions[o + 2],
            nx,
            ny,
            nz,
          )
        : 1;
    target.terms[i * TERMS_SIZE + KEY] = keyNL * shadow;
  }
}

/**
 * Bakes every vertex of one surface. `positions` and `normals` are world-space, 3 floats
 * a vertex; `target` = { fixed, terms, party, night, receivesShadow }.
 */
export function bakeSurface(table, positions, normals, target) {
  const count = positions.length / 3;
  for (let i = 0; i < count; i++) {
    const o = i * 3;
    bakeVertex(
      table,
      positions[o],
      positions[o + 1],
      positions[o + 2],
      normals[o],
      normals[o + 1],
      normals[o + 2],
      target,
      i,
    );
  }
}

/**
 * One candle changed (moved, doused or relit): its old light `before` is taken out of the
 * candle sum and its new light `after` put in, only where either reaches. Each is
 * { x, y, z, distance, decay, intensity } (intensity 0 for a dark candle). Answers how
 * many vertices changed.
 */
export function moveCandle(positions, normals, party, before, after) {
  const count = positions.length / 3;
  const reachBefore = before.intensity > 0 ? before.distance ** 2 : -1;
  const reachAfter = after.intensity > 0 ? after.distance ** 2 : -1;
  let changed = 0;
  for (let i = 0; i < count; i++) {
    const o = i * 3;
    const px = positions[o];
    const py = positions[o + 1];
    const pz = positions[o + 2];
    const nearBefore =
      (px - before.x) ** 2 + (py - before.y) ** 2 + (pz - before.z) ** 2 < reachBefore;
    const nearAfter = (px - after.x) ** 2 + (py - after.y) ** 2 + (pz - after.z) ** 2 < reachAfter;
    if (!nearBefore && !nearAfter) continue;
    const nx = normals[o];
    const ny = normals[o + 1];
    const nz = normals[o + 2];
    const p = i * PARTY_SIZE + CANDLES;
    let sum = party[p];
    if (nearBefore) sum -= before.intensity * pointFactor(px, py, pz, nx, ny, nz, before);
    if (nearAfter) sum += after.intensity * pointFactor(px, py, pz, nx, ny, nz, after);
    // rounding must never leave a trace of light that went away
    party[p] = Math.max(0, sum);
    changed++;
  }
  return changed;
}
