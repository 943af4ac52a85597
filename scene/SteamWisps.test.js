import { afterEach, describe, expect, it, vi } from 'vitest';
import { SteamWisps, steamWanted } from './SteamWisps.js';

afterEach(() => vi.restoreAllMocks());

const visibleIndices = (steam) => steam.particles.flatMap((p, i) => (p.sprite.visible ? [i] : []));

describe('steamWanted', () => {
  it.each([
    [0, 0],
    [0.06, 0],
    [0.061, 1],
    [0.0625, 2],
    [0.1875, 3],
    [0.5, 5],
    [0.55, 5],
    [1, 9],
  ])('HEAT %f wants %i wisps', (heat, wanted) => {
    expect(steamWanted(heat)).toBe(wanted);
  });
});

describe('SteamWisps', () => {
  it('holds fourteen hidden sprites for the scene', () => {
    const steam = new SteamWisps(1.7);
    expect(steam.group.children).toHaveLength(14);
    expect(steam.group.position.toArray()).toEqual([0, 0, 0]); // sprites move in world units
    for (const { sprite, material } of steam.particles) {
      expect(sprite.visible).toBe(false);
      expect(sprite.renderOrder).toBe(3);
      expect(sprite.scale.x).toBe(0.6);
      expect(material).toMatchObject({ opacity: 0, transparent: true, depthWrite: false });
      expect(material.map).toBe(steam.particles[0].material.map);
    }
  });

  it('keeps nine alive at HEAT 1, only ever using the first nine sprites', () => {
    const steam = new SteamWisps(1.7);
    steam.update(0.05, 0, 1, 0.96);
    expect(visibleIndices(steam)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8]);
    const everUsed = new Set();
    for (let f = 1; f < 400; f++) {
      steam.update(0.05, f * 0.05, 1, 0.96);
      const alive = visibleIndices(steam);
      expect(alive.length).toBeLessThanOrEqual(9);
      alive.forEach((i) => everUsed.add(i));
    }
    expect([...everUsed].sort((a, b) => a - b)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8]);
  });

  it('ages a wisp born in a frame by that frame at once', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    const steam = new SteamWisps(1.7);
    steam.update(0.05, 2, 0.061, 0.5);
    expect(visibleIndices(steam)).toEqual([0]);
    const { sprite, material, life, ttl, speed } = steam.particles[0];
    expect(life).toBe(0.05);
    expect(ttl).toBeCloseTo(3.3, 12);
    expect(speed).toBeCloseTo(0.25, 12);
    const p = 0.05 / 3.3;
    expect(sprite.position.x).toBeCloseTo(
      Math.cos(0.6) * 0.85 + 0.03 * Math.sin(1.4 + 0.05) * 0.05,
      12,
    );
    expect(sprite.position.y).toBeCloseTo(0.56 + 0.25 * 0.05, 12);
    expect(sprite.position.z).toBeCloseTo(Math.sin(0.6) * 0.85, 12);
    expect(sprite.scale.x).toBeCloseTo(0.3 + 0.5 * p, 12);
    expect(material.opacity).toBeCloseTo(Math.sin(Math.PI * p) * 0.06 * 0.461, 12);
  });

  it('stops births when HEAT drops but lets the living finish, hiding them without a last move', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0);
    const steam = new SteamWisps(1.7);
    steam.update(0.05, 0, 0.5, 0.96); // five born, ttl 2.4 each
    expect(visibleIndices(steam)).toHaveLength(5);
    let frames = 1;
    while (steam.particles[0].life + 0.05 < 2.4) {
      steam.update(0.05, frames * 0.05, 0.06, 0.96);
      frames++;
    }
    expect(visibleIndices(steam)).toHaveLength(5);
    const lastY = steam.particles[0].sprite.position.y;
    steam.update(0.05, frames * 0.05, 0.06, 0.96);
    expect(visibleIndices(steam)).toEqual([]);
    expect(steam.particles[0].sprite.position.y).toBe(lastY);
  });

  it('bears wisps within the radius along x and along z separately', () => {
    const steam = new SteamWisps(1.7);
    for (let f = 0; f < 200; f++) {
      steam.update(0.05, f * 0.05, 1, 0.5);
      for (const { sprite, life } of steam.particles) {
        if (sprite.visible && life === 0.05) {
          expect(Math.abs(sprite.position.x)).toBeLessThanOrEqual(1.7 + 0.01);
          expect(Math.abs(sprite.position.z)).toBeLessThanOrEqual(1.7);
        }
      }
    }
  });
});
