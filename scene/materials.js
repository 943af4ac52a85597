// A mesh holds one material or a list of them; code that visits materials goes through here.

/** Calls `act` with each material of `object`, list entries included; none without one. */
export function forEachMaterial(object, act) {
  const material = object.material;
  if (!material) return;
  if (Array.isArray(material)) {
    for (let i = 0; i < material.length; i++) act(material[i]);
  } else {
    act(material);
  }
}
