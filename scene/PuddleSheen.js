// The puddles' sheen where every pixel counts (the software floor): instead of one lit,
// reflecting film over the whole floor that sums every puddle's field at each pixel, a
// small quad over each puddle weighs only its own field, and shows the room's light
// mirrored more strongly the flatter it is seen, as a wet floor does.
import { Group, Mesh, PlaneGeometry, ShaderMaterial, UniformsLib, UniformsUtils } from 'three';
import { puddleOutlineGlsl } from './puddleOutlineGlsl.js';

/** A puddle's field fades out by 1.22 of its wobbled radius, wobbled by at most 1.35. */
const REACH = 1.22 * 1.35;
/** Mirrored room light at a glancing look, and the film's own dark where seen from above. */
const SHEEN = [0.42, 0.47, 0.53];
const FILM = [0.03, 0.035, 0.045];

const vertexShader = /* glsl */ `
varying vec3 vWorld;
varying float vFresnel;
#include <common>
#include <fog_pars_vertex>
void main() {
  vec4 world = modelMatrix * vec4(position, 1.0);
  vWorld = world.xyz;
  float dotNV = saturate(normalize(cameraPosition - world.xyz).y);
  vFresnel = 0.3 + 0.7 * pow(1.0 - dotNV, 3.0);
  #include <begin_vertex>
  #include <project_vertex>
  #include <fog_vertex>
}
`;

const fragmentShader = /* glsl */ `
uniform vec4 uPuddle;
uniform vec3 uWobbleA;
uniform vec3 uWobbleB;
uniform float uTime;
uniform vec3 uSheen;
uniform vec3 uFilm;
varying vec3 vWorld;
varying float vFresnel;
#include <common>
#include <fog_pars_fragment>
${puddleOutlineGlsl}
void main() {
  float wet = smoothstep(0.3, 0.62, puddleOutline(vWorld.xz, uPuddle, uWobbleA, uWobbleB, uTime));
  if (wet < 0.004) discard;
  gl_FragColor = vec4(mix(uFilm, uSheen, vFresnel), wet * 0.85);
  #include <tonemapping_fragment>
  #include <colorspace_fragment>
  #include <fog_fragment>
}
`;

export class PuddleSheen {
  /**
   * @param puddles      the puddle outlines, whose place each quad follows
   * @param puddleParams their shapes: radius, stretch and wobble
   */
  constructor(puddles, puddleParams) {
    this.puddles = puddles;
    this.group = new Group();
    this.group.visible = false;
    this.quads = puddleParams.map(({ radius, sx, a, phase }) => {
      const uniforms = UniformsUtils.merge([UniformsLib.fog]);
      Object.assign(uniforms, {
        uPuddle: { value: [0, 0, radius, sx] },
        uWobbleA: { value: a.slice(0, 3) },
        uWobbleB: { value: phase.slice(0, 3) },
        uTime: { value: 0 },
        uSheen: { value: SHEEN },
        uFilm: { value: FILM },
      });
      const material = new ShaderMaterial({
        uniforms,
        vertexShader,
        fragmentShader,
        fog: true,
        transparent: true,
        depthWrite: false,
        polygonOffset: true,
        polygonOffsetFactor: -2,
        polygonOffsetUnits: -4,
      });
      const geometry = new PlaneGeometry(2 * REACH * radius * sx, 2 * REACH * radius);
      geometry.rotateX(-Math.PI / 2);
      const quad = new Mesh(geometry, material);
      quad.renderOrder = 1.2;
      // drawn only: picking goes to the outlines
      quad.raycast = () => {};
      this.group.add(quad);
      return quad;
    });
  }

  /** Keeps each quad over its (possibly dragged) outline, the wobble turning with time. */
  update(time) {
    for (let i = 0; i < this.quads.length; i++) {
      const quad = this.quads[i];
      const { x, z } = this.puddles[i].position;
      quad.position.set(x, 0, z);
      const puddle = quad.material.uniforms.uPuddle.value;
      puddle[0] = x;
      puddle[1] = z;
      quad.material.uniforms.uTime.value = time;
    }
  }
}
