import {
  BoxGeometry,
  Group,
  Mesh,
  MeshStandardMaterial,
  PointLight,
  ShaderMaterial,
  Sprite,
  SpriteMaterial,
  Texture,
} from 'three';
import { describe, expect, it, vi } from 'vitest';
import { disposeTree } from './dispose.js';

/** Counts the 'dispose' events each resource gets. */
function counted(...resources) {
  const counts = new Map(resources.map((resource) => [resource, 0]));
  for (const resource of resources) {
    resource.addEventListener('dispose', () => counts.set(resource, counts.get(resource) + 1));
  }
  return counts;
}

describe('disposeTree', () => {
  it('frees a shared geometry, material and their textures once each', () => {
    const map = new Texture();
    const uniformTexture = new Texture();
    const geometry = new BoxGeometry();
    const material = new MeshStandardMaterial({ map });
    const shader = new ShaderMaterial({ uniforms: { tMap: { value: uniformTexture } } });
    const root = new Group();
    root.add(new Mesh(geometry, material), new Mesh(geometry, [material, shader]));
    const counts = counted(map, uniformTexture, geometry, material, shader);
    disposeTree(root);
    expect([...counts.values()]).toEqual([1, 1, 1, 1, 1]);
  });

  it('leaves the quad every sprite shares, and asks objects that free themselves', () => {
    const sprite = new Sprite(new SpriteMaterial());
    const light = new PointLight();
    const freeLight = vi.spyOn(light, 'dispose');
    const root = new Group();
    root.add(sprite, light);
    const counts = counted(sprite.geometry, sprite.material);
    disposeTree(root);
    expect(counts.get(sprite.geometry)).toBe(0);
    expect(counts.get(sprite.material)).toBe(1);
    expect(freeLight).toHaveBeenCalledTimes(1);
  });
});
