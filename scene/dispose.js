// Freeing a scene object's GPU resources, written once for every scene object.
import { forEachMaterial } from './materials.js';

/** Frees a material and the textures it holds, its own maps and its shader's uniforms alike. */
export function disposeMaterial(material) {
  for (const value of Object.values(material)) if (value?.isTexture) value.dispose();
  for (const uniform of Object.values(material.uniforms ?? {})) {
    if (uniform?.value?.isTexture) uniform.value.dispose();
  }
  material.dispose();
}

/**
 * Frees what `root` and everything under it hold: geometries, materials with their
 * textures (each once, however many meshes share it), and what objects free themselves
 * (a light's shadow map, an instanced mesh's buffers, a mirror's render target).
 */
export function disposeTree(root) {
  const geometries = new Set();
  const materials = new Set();
  root.traverse((object) => {
    // every sprite shares one quad that three.js owns
    if (object.geometry && !object.isSprite) geometries.add(object.geometry);
    forEachMaterial(object, (material) => materials.add(material));
    if (typeof object.dispose === 'function') object.dispose();
  });
  for (const geometry of geometries) geometry.dispose();
  for (const material of materials) disposeMaterial(material);
}
