// Engraved-looking label plates for the pods: a text on a transparent canvas, shown
// unlit so that it stays readable in the dim room.
import { CanvasTexture, Mesh, MeshBasicMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { createCanvas } from '../scene/canvas.js';

const PLATE_WIDTH = 0.58;
const PLATE_HEIGHT = 0.145;

/** A plate facing +z with `text` centred on it. */
export function makeLabelPlate(text) {
  const canvas = createCanvas(320, 80);
  const g = canvas.getContext('2d');
  g.font = '700 40px "Segoe UI", system-ui, sans-serif';
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillStyle = '#f7e3ae';
  g.fillText(text, 160, 42);
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  const material = new MeshBasicMaterial({
    map: texture,
    transparent: true,
    depthWrite: false,
    toneMapped: false,
  });
  return new Mesh(new PlaneGeometry(PLATE_WIDTH, PLATE_HEIGHT), material);
}

/** Lays a plate face up at (x, y, z). */
export function layFlat(plate, x, y, z) {
  plate.rotation.x = -Math.PI / 2;
  plate.position.set(x, y, z);
  return plate;
}
