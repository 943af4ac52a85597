// Ray tests against big meshes through a bounding-volume hierarchy of their triangles: a
// settling ray through the tub then visits a few dozen triangles instead of all thirteen
// thousand of its shell. The hits are the same as a plain ray test's.
import { Mesh } from 'three';
import { MeshBVH, acceleratedRaycast } from 'three-mesh-bvh';

/** Below this many triangles a plain test of each is as quick as walking a hierarchy. */
export const MIN_TRIANGLES = 256;

function triangleCount(geometry) {
  const { index } = geometry;
  const position = geometry.getAttribute('position');
  return (index ? index.count : position ? position.count : 0) / 3;
}

/**
 * Builds the geometry's hierarchy once, or marks it as too small for one. Indirect mode
 * leaves the geometry's own index as it was.
 */
function ensureHierarchy(geometry) {
  if (geometry.boundsTree !== undefined) return;
  geometry.boundsTree =
    triangleCount(geometry) >= MIN_TRIANGLES ? new MeshBVH(geometry, { indirect: true }) : null;
}

/** A mesh's ray test that also serves a geometry swapped in later (a detail change). */
function hierarchyRaycast(raycaster, intersects) {
  ensureHierarchy(this.geometry);
  acceleratedRaycast.call(this, raycaster, intersects);
}

/** Gives every plain mesh under `roots` the hierarchy ray test; small ones keep testing directly. */
export function accelerateRaycasts(roots) {
  for (const root of roots) {
    root.traverse((object) => {
      if (!object.isMesh || object.isInstancedMesh || object.isSkinnedMesh) return;
      // a mesh with a ray test of its own keeps it
      if (object.raycast !== Mesh.prototype.raycast) return;
      ensureHierarchy(object.geometry);
      object.raycast = hierarchyRaycast;
    });
  }
}
