// The one cheap program of a baked surface: the diffuse light was summed into the vertices
// once (scene/bakeRules.js); each vertex weighs those sums by the frame's light colours and
// works out the specular share, which follows the camera, from the few lights and a sky
// standing for the environment; a pixel reads its texture, multiplies, and is fogged and
// tone mapped as every other. Metal adds a hint of sheen from a small painted environment
// looked up by the surface's direction on screen, instead of a prefiltered environment map.
import {
  DataTexture,
  LinearFilter,
  Matrix3,
  RGBAFormat,
  ShaderMaterial,
  UniformsLib,
  UniformsUtils,
  Vector3,
} from 'three';

/**
 * The point lights whose specular share each vertex works out: the warm lamp, the cool and
 * the rim fill. The amber fill and the party lights' highlights are too faint to pay for.
 */
export const SPEC_LIGHTS = 3;
/** Per vertex a sharp highlight would flash from vertex to vertex; the lobe is kept this broad. */
const SMOOTHEST = 0.45;

/** Below this metalness a surface shows no painted sheen. */
export const SHEEN_METALNESS = 0.3;

const vertexShader = /* glsl */ `
attribute vec3 bakeFixed;
attribute vec4 bakeTerms;
attribute vec4 bakeParty;
attribute vec3 bakeNight;
uniform vec3 uKey;
uniform vec3 uWarm;
uniform vec3 uCool;
uniform vec3 uPartyA;
uniform vec3 uPartyB;
uniform vec3 uCandles;
uniform vec3 uZoomSky;
uniform vec3 uZoomGround;
uniform vec3 uEnvSky;
uniform vec3 uEnvGround;
uniform float uNight;
uniform vec3 uSpecPos[SPEC_LIGHTS];
uniform vec3 uSpecColor[SPEC_LIGHTS];
uniform vec3 uKeyDir;
uniform float uRoughness;
uniform sampler2D uMatcap;
uniform float uSheen;
uniform mat3 uMapTransform;
varying vec3 vIrradiance;
// the specular light, split as Schlick's Fresnel is: reflectance × vSpecA + vSpecB
varying vec3 vSpecA;
varying vec3 vSpecB;
varying vec2 vUv;
#include <common>
#include <fog_pars_vertex>

// three.js's specular lobe (GGX, Smith visibility, Schlick Fresnel) times N·L and the
// light, per vertex, into the two Fresnel shares.
void addLobe(vec3 L, vec3 V, vec3 N, float alpha, vec3 light) {
  float dotNL = dot(N, L);
  if (dotNL <= 0.0) return;
  vec3 H = normalize(L + V);
  float dotNV = saturate(dot(N, V));
  float dotNH = saturate(dot(N, H));
  float dotVH = saturate(dot(V, H));
  float a2 = alpha * alpha;
  float gv = dotNL * sqrt(a2 + (1.0 - a2) * dotNV * dotNV);
  float gl = dotNV * sqrt(a2 + (1.0 - a2) * dotNL * dotNL);
  float visibility = 0.5 / max(gv + gl, EPSILON);
  float denom = dotNH * dotNH * (a2 - 1.0) + 1.0;
  float distribution = RECIPROCAL_PI * a2 / (denom * denom);
  float fresnel = exp2((-5.55473 * dotVH - 6.98316) * dotVH);
  vec3 lit = light * visibility * distribution * dotNL;
  vSpecA += (1.0 - fresnel) * lit;
  vSpecB += fresnel * lit;
}

void main() {
  vIrradiance = bakeFixed
    + bakeTerms.x * uKey + bakeTerms.y * uWarm + bakeTerms.z * uCool
    + mix(uZoomGround, uZoomSky, bakeTerms.w)
    + PI * mix(uEnvGround, uEnvSky, bakeTerms.w)
    + bakeParty.x * uPartyA + bakeParty.y * uPartyB + bakeParty.z * uCandles
    + uNight * bakeNight;
  // the specular light follows the camera, so it is worked out each frame, per vertex
  vec4 worldPosition = modelMatrix * vec4(position, 1.0);
  vec3 N = normalize(mat3(modelMatrix) * normal);
  vec3 V = normalize(cameraPosition - worldPosition.xyz);
  float alpha = uRoughness * uRoughness;
  vSpecA = vec3(0.0);
  vSpecB = vec3(0.0);
  // the key light's baked share is N·L × its shadow; only the shadow is wanted here
  float keyShadow = min(1.0, bakeTerms.x / max(dot(N, uKeyDir), 1e-3));
  addLobe(uKeyDir, V, N, alpha, uKey * keyShadow);
  for (int i = 0; i < SPEC_LIGHTS; i++) {
    vec3 toLight = uSpecPos[i] - worldPosition.xyz;
    float distanceSq = dot(toLight, toLight);
    addLobe(toLight * inversesqrt(distanceSq), V, N, alpha, uSpecColor[i] / max(distanceSq, 0.01));
  }
  // the environment's reflection, as three.js weighs it (Karis's fit), from a sky above
  // and a ground below
  float dotNV = saturate(dot(N, V));
  vec4 r = uRoughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
  float a004 = min(r.x * r.x, exp2(-9.28 * dotNV)) * r.x + r.y;
  vec2 fab = vec2(-1.04, 1.04) * a004 + r.zw;
  // the lamps of the room it mirrors hang high: from the horizon down it is dark
  vec3 environment = mix(uEnvGround, uEnvSky, saturate(reflect(-V, N).y));
  vSpecA += fab.x * environment;
  vSpecB += fab.y * environment;
  // metal's hint of sheen: the painted reflection looked up by the surface's direction on
  // screen, weighed by its reflectance as the environment is
  if (uSheen > 0.0) {
    vec3 viewNormal = normalize(normalMatrix * normal);
    vSpecA += uSheen * texture2D(uMatcap, viewNormal.xy * 0.48 + 0.5).rgb;
  }
  vUv = (uMapTransform * vec3(uv, 1.0)).xy;
  #include <begin_vertex>
  #include <project_vertex>
  #include <fog_vertex>
}
`;

const fragmentShader = /* glsl */ `
uniform sampler2D uMap;
uniform vec3 uColor;
uniform float uMetalness;
uniform vec3 uEmissive;
varying vec3 vIrradiance;
varying vec3 vSpecA;
varying vec3 vSpecB;
varying vec2 vUv;
#include <common>
#include <fog_pars_fragment>
void main() {
  vec3 base = uColor * texture2D(uMap, vUv).rgb;
  // metal reflects in its own colour and lights nothing diffusely, anything else a faint grey
  vec3 reflectance = mix(vec3(0.04), base, uMetalness);
  vec3 colour = vIrradiance * RECIPROCAL_PI * base * (1.0 - uMetalness)
    + reflectance * vSpecA + vSpecB + uEmissive;
  gl_FragColor = vec4(colour, 1.0);
  #include <tonemapping_fragment>
  #include <colorspace_fragment>
  #include <fog_fragment>
}
`;

function whiteTexture() {
  const texture = new DataTexture(new Uint8Array([255, 255, 255, 255]), 1, 1, RGBAFormat);
  texture.needsUpdate = true;
  return texture;
}

/**
 * A room's reflection as metal shows it, seen along the view: bright from above where the
 * lamps hang, a warm highlight up and to the left, dark below. Linear values.
 */
export function makeSheenTexture(size = 32) {
  const data = new Uint8Array(size * size * 4);
  for (let j = 0; j < size; j++) {
    for (let i = 0; i < size; i++) {
      const x = ((i + 0.5) / size) * 2 - 1;
      const y = ((j + 0.5) / size) * 2 - 1;
      const up = Math.min(1, Math.max(0, (y + 0.3) / 1.2));
      const spot = Math.exp(-((x + 0.35) ** 2 + (y - 0.45) ** 2) / 0.05);
      const rim = Math.min(1, x * x + y * y) ** 3;
      const o = (j * size + i) * 4;
      data[o] = Math.min(255, 255 * (0.08 + 0.35 * up * up + 0.9 * spot + 0.15 * rim));
      data[o + 1] = Math.min(255, 255 * (0.08 + 0.35 * up * up + 0.75 * spot + 0.15 * rim));
      data[o + 2] = Math.min(255, 255 * (0.1 + 0.38 * up * up + 0.55 * spot + 0.18 * rim));
      data[o + 3] = 255;
    }
  }
  const texture = new DataTexture(data, size, size, RGBAFormat);
  texture.magFilter = LinearFilter;
  texture.minFilter = LinearFilter;
  texture.needsUpdate = true;
  return texture;
}

/**
 * The uniforms every baked surface shares: the frame's light colours × intensities,
 * which one write per frame sets for them all.
 */
export function createFrameUniforms() {
  const vec = () => ({ value: new Vector3() });
  return {
    uKey: vec(),
    uWarm: vec(),
    uCool: vec(),
    uPartyA: vec(),
    uPartyB: vec(),
    uCandles: vec(),
    uZoomSky: vec(),
    uZoomGround: vec(),
    uEnvSky: vec(),
    uEnvGround: vec(),
    uNight: { value: 0 },
    uKeyDir: vec(),
    uSpecPos: { value: Array.from({ length: SPEC_LIGHTS }, () => new Vector3()) },
    uSpecColor: { value: Array.from({ length: SPEC_LIGHTS }, () => new Vector3()) },
  };
}

/** Shared textures of the baked look: white for a surface without a map, and the sheen. */
export function createBakedTextures() {
  return { white: whiteTexture(), sheen: makeSheenTexture() };
}

/**
 * The baked look of a standard material `rich`: its colour, map, metalness, roughness,
 * emissive; drawn from the front (a shape seen from behind is turned around for it).
 * @param sheenStrength how strongly metal shows the painted reflection
 */
export function bakedCopy(rich, frameUniforms, textures, sheenStrength) {
  const metalness = rich.metalness ?? 0;
  const map = rich.map ?? null;
  if (map) map.updateMatrix();
  const emissive = new Vector3();
  if (rich.emissive) {
    emissive.set(rich.emissive.r, rich.emissive.g, rich.emissive.b);
    emissive.multiplyScalar(rich.emissiveIntensity ?? 1);
  }
  const uniforms = UniformsUtils.merge([UniformsLib.fog]);
  Object.assign(uniforms, frameUniforms, {
    uColor: { value: new Vector3(rich.color.r, rich.color.g, rich.color.b) },
    uMetalness: { value: metalness },
    uEmissive: { value: emissive },
    uRoughness: { value: Math.max(SMOOTHEST, rich.roughness ?? 1) },
    uMap: { value: map ?? textures.white },
    uMapTransform: { value: map ? map.matrix : new Matrix3() },
    uMatcap: { value: textures.sheen },
    uSheen: { value: metalness >= SHEEN_METALNESS ? sheenStrength : 0 },
  });
  const material = new ShaderMaterial({
    uniforms,
    vertexShader,
    fragmentShader,
    fog: true,
    defines: { SPEC_LIGHTS },
  });
  material.name = rich.name;
  return material;
}
