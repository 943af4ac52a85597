import { FrontSide, Mesh, RingGeometry, ShaderMaterial, Vector3 } from 'three';
import { ORB_COUNT } from './constants.js';
import { SceneObject } from './SceneObject.js';

const SMOOTHING = 0.06;

export const waterVertexShader = /* glsl */ `
uniform float uTime;
uniform float uTurb;

varying vec3 vNormal;
varying vec3 vView;
varying vec2 vUv;
varying vec3 vWorld;

// Four travelling sines; the whole elapsed time is scaled by the turbulence.
float wave(vec2 p) {
  float t = uTime * (0.7 + 0.9 * uTurb);
  float amp = 0.012 + 0.03 * uTurb;
  float s1 = 0.5 * sin(1.1 * p.x + 1.6 * t);
  float s2 = 0.45 * sin(1.4 * p.y - 1.3 * t);
  float s3 = 0.4 * sin(0.8 * p.x + 1.2 * p.y + 1.1 * t);
  float s4 = (0.1 + 0.3 * uTurb) * sin(2.3 * p.x - 1.9 * p.y + 2.0 * t);
  return amp * (s1 + s2 + s3 + s4);
}

void main() {
  const float eps = 0.07;
  vec2 p = position.xz;
  float hC = wave(p);
  float hX = wave(p + vec2(eps, 0.0));
  float hZ = wave(p + vec2(0.0, eps));
  vec3 displaced = vec3(position.x, position.y + hC, position.z);
  // Normal by finite differences instead of carried normals.
  vNormal = normalize(vec3(-(hX - hC) / eps, 1.0, -(hZ - hC) / eps));
  vUv = uv;
  vec4 world = modelMatrix * vec4(displaced, 1.0);
  vWorld = world.xyz;
  vView = cameraPosition - world.xyz;
  gl_Position = projectionMatrix * viewMatrix * world;
}
`;

export const waterFragmentShader = /* glsl */ `
uniform float uTime;
uniform float uTurb;
uniform float uHeat;
uniform vec3 uOrbPos[${ORB_COUNT}];
uniform float uOrbFade;

varying vec3 vNormal;
varying vec3 vView;
varying vec2 vUv;
varying vec3 vWorld;

const vec3 DEEP_COLD = vec3(0.10, 0.52, 0.64);
const vec3 DEEP_HOT = vec3(0.04, 0.60, 0.58);
const vec3 SHALLOW_COLD = vec3(0.62, 0.88, 0.92);
const vec3 SHALLOW_HOT = vec3(0.52, 0.90, 0.86);

vec3 orbColor(int i) {
  if (i == 0) return vec3(1.0, 0.85, 0.65);
  if (i == 1) return vec3(0.6, 0.85, 1.0);
  return vec3(1.0, 0.7, 0.85);
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(vView);
  vec3 L = normalize(vec3(0.35, 0.85, 0.4));
  vec3 W = normalize(vec3(-0.72, 0.32, -0.5));
  float F = pow(1.0 - max(dot(v, n), 0.0), 3.0);
  float d = clamp(length(vWorld.xz) / 2.0, 0.0, 1.0);

  vec2 q = vWorld.xz;
  vec2 uv1 = 3.1 * q + vec2(0.03 * uTime, 0.01 * uTime);
  vec2 uv2 = 4.6 * q + vec2(-0.02 * uTime, 0.025 * uTime);
  float r1 = sin(7.0 * uv1.x + 1.6 * sin(5.0 * uv1.y)) * cos(6.0 * uv1.y + 1.6 * sin(4.0 * uv1.x));
  float r2 = sin(8.0 * uv2.x + 1.6 * sin(6.0 * uv2.y)) * cos(7.0 * uv2.y + 1.6 * sin(5.0 * uv2.x));
  vec3 R = normalize(n + 0.28 * vec3(r1, 0.0, r2));

  vec3 deep = mix(DEEP_COLD, DEEP_HOT, uHeat);
  vec3 shallow = mix(SHALLOW_COLD, SHALLOW_HOT, uHeat);
  vec3 color = mix(deep, shallow, clamp(0.08 + 0.45 * d + 0.35 * F, 0.0, 0.9));

  color += vec3(0.78, 0.9, 0.94) * F * 0.22;

  float s = pow(max(dot(reflect(-L, R), v), 0.0), 140.0);
  color += min(s * (0.4 + 0.6 * uTurb), 0.3) * vec3(1.0, 0.95, 0.85);

  vec3 H = normalize(W + v);
  float w = dot(R, H);
  float glintBase = pow(max(w, 0.0), 120.0) * 0.45;
  float glint = pow(max(w, 0.0), 200.0) * step(0.985, w) * 1.8;
  color += (glintBase + glint) * vec3(1.0, 0.69, 0.4);

  float k = sin(61.0 * vUv.x + 2.2 * sin(47.0 * vUv.y) + 2.6 * uTime)
          * sin(53.0 * vUv.y + 2.0 * sin(41.0 * vUv.x) - 2.1 * uTime);
  color += smoothstep(0.8, 0.98, k) * uTurb * 0.08;

  float h = sin(0.9 * vWorld.x + 0.35 * uTime) * sin(0.7 * vWorld.z - 0.28 * uTime);
  color += vec3(0.9, 0.97, 1.0) * smoothstep(0.55, 1.0, h) * 0.07;

  color = mix(color, vec3(0.97, 0.985, 0.985), smoothstep(0.3, 1.0, uHeat) * 0.6);

  if (uOrbFade > 0.001) {
    for (int i = 0; i < 3; i++) {
      vec3 D = uOrbPos[i] - vWorld;
      float dist = length(D);
      vec3 Lo = D / max(dist, 0.001);
      vec3 Ho = normalize(Lo + v);
      float nh = max(dot(n, Ho), 0.0);
      float att = 1.0 / (1.0 + 0.06 * dist * dist);
      color += orbColor(i) * (3.0 * pow(nh, 90.0) + 0.12 * pow(nh, 8.0)) * att * uOrbFade;
    }
  }

  gl_FragColor = vec4(color, 0.93);
#ifdef OWN_OUTPUT
  #include <tonemapping_fragment>
  #include <colorspace_fragment>
#endif
}
`;

/**
 * The water in the tub: a disc displaced by travelling waves and shaded entirely in its own
 * shaders. Its y follows the water level; `surfaceY` is the reference for everything that
 * floats, rises or steams.
 */
export class WaterSurface extends SceneObject {
  constructor(radius, baseY, depth) {
    super();
    this.radius = radius;
    this.baseY = baseY;
    this.depth = depth;
    this.lodLow = false;
    this.turb = 0;
    this.heat = 0.5;
    this.material = new ShaderMaterial({
      uniforms: {
        uTime: { value: 0 },
        uTurb: { value: 0 },
        uHeat: { value: 0.5 },
        uOrbPos: { value: Array.from({ length: ORB_COUNT }, () => new Vector3()) },
        uOrbFade: { value: 0 },
      },
      vertexShader: waterVertexShader,
      fragmentShader: waterFragmentShader,
      transparent: true,
      depthWrite: false,
      side: FrontSide,
    });
    this.mesh = new Mesh(this.buildGeometry(false), this.material);
    this.mesh.userData.isWaterSurface = true;
  }

  get surfaceY() {
    return this.mesh.position.y;
  }

  get tubRadius() {
    return this.radius;
  }

  /** A flat annulus in the xz plane facing +y, with a 0.02 hole at the centre. */
  buildGeometry(low) {
    const geometry = low
      ? new RingGeometry(0.02, this.radius, 48, 12)
      : new RingGeometry(0.02, this.radius, 72, 18);
    geometry.rotateX(-Math.PI / 2);
    return geometry;
  }

  setLOD(low) {
    if (low === this.lodLow) return;
    this.lodLow = low;
    const previous = this.mesh.geometry;
    this.mesh.geometry = this.buildGeometry(low);
    previous.dispose();
  }

  setLevel(level) {
    this.mesh.position.y = this.baseY + level * this.depth;
  }

  /**
   * Drawn straight to the screen (true), the water tone maps and encodes its colour itself,
   * as the post-processing chain does for it on the richer tiers; the software floor draws so.
   */
  setOwnOutput(on) {
    const has = 'OWN_OUTPUT' in this.material.defines;
    if (has === on) return;
    if (on) this.material.defines.OWN_OUTPUT = '';
    else delete this.material.defines.OWN_OUTPUT;
    this.material.needsUpdate = true;
  }

  setOrbPositions(positions) {
    const target = this.material.uniforms.uOrbPos.value;
    for (let i = 0; i < ORB_COUNT; i++) target[i].copy(positions[i]);
  }

  setOrbFade(fade) {
    this.material.uniforms.uOrbFade.value = fade;
  }

  /** What the water adds to the scene. */
  get group() {
    return this.mesh;
  }

  /** Per-call (not per-second) smoothing of turbulence and heat towards the controls. */
  update(dt, time, turbulence, heatLevel) {
    this.turb += (turbulence - this.turb) * SMOOTHING;
    this.heat += (heatLevel - this.heat) * SMOOTHING;
    const uniforms = this.material.uniforms;
    uniforms.uTime.value = time;
    uniforms.uTurb.value = this.turb;
    uniforms.uHeat.value = this.heat;
  }
}
