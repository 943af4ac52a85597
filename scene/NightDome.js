import {
  AdditiveBlending,
  BackSide,
  BufferAttribute,
  BufferGeometry,
  DynamicDrawUsage,
  Group,
  Mesh,
  PointLight,
  Points,
  PointsMaterial,
  ShaderMaterial,
  Sphere,
  SphereGeometry,
  Sprite,
  SpriteMaterial,
  Vector3,
} from 'three';
import { ORB_COUNT } from './constants.js';
import { makeRadialTexture } from './textures.js';
import { SceneObject } from './SceneObject.js';

export const SPARKLE_COUNT = 150;
export const ORB_COLORS = [0xffd9a0, 0x9ad8ff, 0xff9fc4];
export const DOME_RADIUS = 18;

const SPARKLE_DISC = 9;
const RESPAWN_BELOW = 0.25;
const SHOWN_ABOVE = 0.005;

const SPARKLE_STOPS = [
  [0, 'rgba(255,255,255,1)'],
  [0.3, 'rgba(255,255,255,0.5)'],
  [1, 'rgba(255,255,255,0)'],
];

export const domeVertexShader = /* glsl */ `
varying vec3 vDir;

void main() {
  vDir = normalize(position);
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}
`;

export const domeFragmentShader = /* glsl */ `
uniform float uFade;
varying vec3 vDir;

void main() {
  float h = clamp(vDir.y, 0.0, 1.0);
  vec3 color = mix(vec3(0.05, 0.07, 0.11), vec3(0.015, 0.02, 0.05), pow(h, 0.7));
  float band = 0.5 * sin(14.0 * h) + 0.5;
  color += vec3(0.04, 0.05, 0.08) * band;
  gl_FragColor = vec4(color, uFade * (0.22 + 0.4 * h));
}
`;

/** The usual cubic Hermite step: 0 for x ≤ a, 1 for x ≥ b. */
export function smoothstep(x, a, b) {
  if (x <= a) return 0;
  if (x >= b) return 1;
  const u = (x - a) / (b - a);
  return u * u * (3 - 2 * u);
}

/** One step of the fade's exponential approach (rate 2.5/s, never past the target). */
export function stepFade(fade, target, dt) {
  return fade + (target - fade) * Math.min(1, 2.5 * dt);
}

/** Whether the dome is drawn at a given fade. */
export function domeShown(fade) {
  return fade > SHOWN_ABOVE;
}

export function makeSparkleTexture() {
  return makeRadialTexture(64, 0, 32, SPARKLE_STOPS);
}

/**
 * Puts sparkle i at a fresh random point of the disc of radius 9 about the axis, at a
 * random height in [bottom, bottom + span).
 */
function placeOnDisc(pos, i, bottom, span) {
  const rho = Math.sqrt(Math.random()) * SPARKLE_DISC;
  const theta = Math.random() * 2 * Math.PI;
  pos[3 * i] = rho * Math.cos(theta);
  pos[3 * i + 1] = bottom + Math.random() * span;
  pos[3 * i + 2] = rho * Math.sin(theta);
}

/**
 * The highest level's night scenery: a starry hemisphere round the room, falling sparkles
 * and three glowing orbs with their own lights, faded in as the camera pulls back.
 */
export class NightDome extends SceneObject {
  constructor() {
    super();
    this.scenery = new Group();
    this.scenery.visible = false;
    this.drawnOnce = false;
    this.fade = 0;
    this.fadeTarget = 0;

    this.domeMat = new ShaderMaterial({
      uniforms: { uFade: { value: 0 } },
      vertexShader: domeVertexShader,
      fragmentShader: domeFragmentShader,
      side: BackSide,
      transparent: true,
      depthWrite: false,
    });
    const domeGeometry = new SphereGeometry(DOME_RADIUS, 32, 16, 0, Math.PI * 2, 0, Math.PI / 2);
    this.scenery.add(new Mesh(domeGeometry, this.domeMat));

    this.pos = new Float32Array(SPARKLE_COUNT * 3);
    this.seeds = new Float32Array(SPARKLE_COUNT);
    this.scatter();
    const geometry = new BufferGeometry();
    const position = new BufferAttribute(this.pos, 3);
    position.setUsage(DynamicDrawUsage);
    geometry.setAttribute('position', position);
    // Bounds of the whole fall volume, as the sparkles move every frame.
    geometry.boundingSphere = new Sphere(new Vector3(0, 6, 0), 11.5);
    this.ptsMat = new PointsMaterial({
      size: 0.13,
      sizeAttenuation: true,
      map: makeSparkleTexture(),
      color: 0xfff0cf,
      transparent: true,
      opacity: 0,
      blending: AdditiveBlending,
      depthWrite: false,
    });
    this.points = new Points(geometry, this.ptsMat);
    this.scenery.add(this.points);

    // The orb lights stay in the scene, dark while the dome is hidden: a light that came
    // and went would change the scene's light count, and the renderer would rebuild every
    // lit material's shader on the frame the dome first fades in.
    this.lights = new Group();
    const orbMap = makeSparkleTexture();
    this.orbPositions = [];
    this.orbSprites = [];
    this.orbLights = [];
    for (let i = 0; i < ORB_COUNT; i++) {
      const start = new Vector3((i - 1) * 2.2, 4.5 + 1.6 * i, -1.2);
      const sprite = new Sprite(
        new SpriteMaterial({
          map: orbMap,
          color: ORB_COLORS[i],
          transparent: true,
          opacity: 0,
          blending: AdditiveBlending,
          depthWrite: false,
        }),
      );
      sprite.scale.setScalar(0.95);
      sprite.position.copy(start);
      const light = new PointLight(ORB_COLORS[i], 0, 11, 2);
      light.position.copy(start);
      this.scenery.add(sprite);
      this.lights.add(light);
      this.orbPositions.push(start);
      this.orbSprites.push(sprite);
      this.orbLights.push(light);
    }
    /** What the dome adds to the scene: the scenery, hidden while unseen, and its lights. */
    this.group = new Group();
    this.group.add(this.scenery, this.lights);
  }

  scatter() {
    for (let i = 0; i < SPARKLE_COUNT; i++) {
      placeOnDisc(this.pos, i, 0.3, 10.5);
      this.seeds[i] = Math.random() * 2 * Math.PI;
    }
  }

  setFadeTarget(target) {
    this.fadeTarget = target;
  }

  update(dt, time) {
    // Judged on the fade the previous update left, so hiding lags one update behind.
    const shown = domeShown(this.fade);
    // Drawn once on the first frame, wholly transparent, so that its shaders are built at
    // start-up with everyone else's instead of stalling the frame the dome first fades in.
    this.scenery.visible = shown || !this.drawnOnce;
    this.drawnOnce = true;
    const fade = (this.fade = stepFade(this.fade, this.fadeTarget, dt));
    const glow = shown ? fade : 0;
    this.domeMat.uniforms.uFade.value = fade;
    this.ptsMat.opacity = 0.5 * fade;
    for (let i = 0; i < ORB_COUNT; i++) {
      this.orbSprites[i].material.opacity = Math.min(1, 1.2 * fade);
      this.orbLights[i].intensity = (30 + 10 * i) * glow;
    }
    this.moveSparkles(dt, time, fade);
    this.points.geometry.attributes.position.needsUpdate = true;
    this.moveOrbs(dt, fade);
  }

  moveSparkles(dt, time, fade) {
    const pos = this.pos;
    const fall = dt * (0.5 + 0.7 * fade);
    for (let i = 0; i < SPARKLE_COUNT; i++) {
      const s = this.seeds[i];
      const speed = 0.25 + (s - Math.floor(s)) * 0.35;
      pos[3 * i + 1] -= speed * fall;
      pos[3 * i] += Math.sin(0.5 * time + s) * dt * 0.12;
      pos[3 * i + 2] += Math.cos(0.4 * time + 1.7 * s) * dt * 0.1;
      if (pos[3 * i + 1] < RESPAWN_BELOW) placeOnDisc(pos, i, 10.5, 1.2);
    }
  }

  moveOrbs(dt, fade) {
    const glide = Math.min(1, 1.5 * dt);
    for (let i = 0; i < ORB_COUNT; i++) {
      const j = (7 + 61 * i) % SPARKLE_COUNT;
      const orb = this.orbPositions[i];
      orb.x += (this.pos[3 * j] - orb.x) * glide;
      orb.y += (this.pos[3 * j + 1] - orb.y) * glide;
      orb.z += (this.pos[3 * j + 2] - orb.z) * glide;
      this.orbSprites[i].position.copy(orb);
      this.orbLights[i].position.copy(orb);
      this.orbSprites[i].scale.setScalar((0.5 + 0.25 * (i % 2)) * (0.4 + 0.6 * fade));
    }
  }
}
