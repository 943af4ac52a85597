import {
  DoubleSide,
  Group,
  Mesh,
  MeshBasicMaterial,
  MeshPhysicalMaterial,
  MeshStandardMaterial,
} from 'three';
import { describe, expect, it } from 'vitest';
import { PlainMaterials, plainCopy, takesPlainLook } from './PlainMaterials.js';

describe('takesPlainLook', () => {
  const edited = new MeshStandardMaterial();
  edited.onBeforeCompile = () => {};
  it.each([
    ['an opaque standard surface', new MeshStandardMaterial(), true],
    ['an opaque physical one (clear coat)', new MeshPhysicalMaterial({ clearcoat: 0.7 }), true],
    ['glass', new MeshStandardMaterial({ transparent: true, opacity: 0.4 }), false],
    ['a transmissive bubble', new MeshPhysicalMaterial({ transmission: 1 }), false],
    ['one with shader edits', edited, false],
    ['an unlit one', new MeshBasicMaterial(), false],
  ])('%s: %s', (_, material, plain) => {
    expect(takesPlainLook(material)).toBe(plain);
  });
});

describe('PlainMaterials', () => {
  it('keeps colour, map and the drawing side', () => {
    const map = { isTexture: true };
    const rich = new MeshStandardMaterial({ color: 0x336699, side: DoubleSide, map });
    const plain = plainCopy(rich);
    expect(plain.type).toBe('MeshLambertMaterial');
    expect(plain.color.getHex()).toBe(0x336699);
    expect([plain.side, plain.map]).toEqual([DoubleSide, map]);
  });

  it('swaps shared materials to one shared copy, lists included, and swaps back', () => {
    const shared = new MeshStandardMaterial();
    const glass = new MeshStandardMaterial({ transparent: true });
    const root = new Group();
    const a = new Mesh(undefined, shared);
    const b = new Mesh(undefined, shared);
    const clear = new Mesh(undefined, glass);
    const mixed = new Mesh(undefined, [glass, shared]);
    root.add(a, b, clear, mixed);
    const plain = new PlainMaterials(root);
    plain.setPlain(true);
    expect(a.material.type).toBe('MeshLambertMaterial');
    expect(b.material).toBe(a.material);
    expect(clear.material).toBe(glass);
    expect(mixed.material).toEqual([glass, a.material]);
    plain.setPlain(false);
    expect([a.material, b.material, clear.material]).toEqual([shared, shared, glass]);
    expect(mixed.material).toEqual([glass, shared]);
  });
});
