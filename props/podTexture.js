// Worn paint for a pod body: a dark base with stains and light scratches. Made once
// per pod, so the two pods never look alike.
import { CanvasTexture, SRGBColorSpace } from 'three';
import { createCanvas } from '../scene/canvas.js';

const SIZE = 256;
const STAINS = 12;
const SCRATCHES = 50;

const between = (a, b) => a + (b - a) * Math.random();

export function makePodTexture() {
  const canvas = createCanvas(SIZE, SIZE);
  const g = canvas.getContext('2d');
  g.fillStyle = '#3a3430';
  g.fillRect(0, 0, SIZE, SIZE);

  for (let i = 0; i < STAINS; i++) {
    g.fillStyle = `rgba(10, 14, 18, ${between(0.06, 0.18)})`;
    g.beginPath();
    g.ellipse(
      between(0, SIZE),
      between(0, SIZE),
      between(6, 22),
      between(3, 11),
      between(0, Math.PI),
      0,
      Math.PI * 2,
    );
    g.fill();
  }

  for (let i = 0; i < SCRATCHES; i++) {
    const x = between(0, SIZE);
    const y = between(0, SIZE);
    const length = between(6, 34);
    const angle = between(0, Math.PI);
    g.strokeStyle = `rgba(213, 226, 240, ${between(0.05, 0.18)})`;
    g.lineWidth = between(0.6, 2.4);
    g.beginPath();
    g.moveTo(x, y);
    g.lineTo(x + Math.cos(angle) * length, y + Math.sin(angle) * length);
    g.stroke();
  }

  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  return texture;
}
