// The plain look of a software rasteriser's floor: opaque physically based surfaces
// (walls, tub, pods, props) drawn with the diffuse-only Lambert model, which costs a
// fraction per pixel. Transparent effects and materials with shader edits keep theirs.
import { Material, MeshLambertMaterial } from 'three';
import { disposeMaterial } from './dispose.js';

const NO_SHADER_EDIT = Material.prototype.onBeforeCompile;

/** Whether a material may be drawn plain without changing what it shows. */
export function takesPlainLook(material) {
  return (
    material.isMeshStandardMaterial === true &&
    !material.transparent &&
    !(material.transmission > 0) &&
    material.onBeforeCompile === NO_SHADER_EDIT
  );
}

/** A Lambert material with the colours, maps and drawing state of `rich`. */
export function plainCopy(rich) {
  const plain = new MeshLambertMaterial({
    color: rich.color,
    map: rich.map,
    emissive: rich.emissive,
    emissiveMap: rich.emissiveMap,
    emissiveIntensity: rich.emissiveIntensity,
    aoMap: rich.aoMap,
    alphaMap: rich.alphaMap,
    alphaTest: rich.alphaTest,
    side: rich.side,
    vertexColors: rich.vertexColors,
    flatShading: rich.flatShading,
    fog: rich.fog,
    depthTest: rich.depthTest,
    depthWrite: rich.depthWrite,
    colorWrite: rich.colorWrite,
    polygonOffset: rich.polygonOffset,
    polygonOffsetFactor: rich.polygonOffsetFactor,
    polygonOffsetUnits: rich.polygonOffsetUnits,
  });
  plain.name = rich.name;
  return plain;
}

export class PlainMaterials {
  /** Finds, once, every mesh under `root` whose material can be drawn plain, but those in `skip`. */
  constructor(root, skip = new Set()) {
    this.meshes = [];
    this.rich = [];
    this.plain = [];
    this.isPlain = false;
    // Meshes that share a material share its plain copy, and so one program.
    const copies = new Map();
    const copyOf = (material) => {
      if (!takesPlainLook(material)) return material;
      if (!copies.has(material)) copies.set(material, plainCopy(material));
      return copies.get(material);
    };
    root.traverse((object) => {
      if (!object.isMesh || !object.material || skip.has(object)) return;
      const rich = object.material;
      const plain = Array.isArray(rich) ? rich.map(copyOf) : copyOf(rich);
      if (plain === rich || (Array.isArray(rich) && plain.every((m, i) => m === rich[i]))) return;
      this.meshes.push(object);
      this.rich.push(rich);
      this.plain.push(plain);
    });
  }

  /** Swaps every collected mesh to its plain (true) or its own (false) material. */
  setPlain(on) {
    this.isPlain = on;
    const source = on ? this.plain : this.rich;
    for (let i = 0; i < this.meshes.length; i++) this.meshes[i].material = source[i];
  }

  /** Frees both looks' materials, the one on show and the one put aside. */
  dispose() {
    for (const looks of [this.rich, this.plain]) {
      for (const look of looks) {
        for (const material of Array.isArray(look) ? look : [look]) disposeMaterial(material);
      }
    }
  }
}
