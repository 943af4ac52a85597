import { Mesh, MeshStandardMaterial, PlaneGeometry, Vector4 } from 'three';
import { PuddleSheen } from './PuddleSheen.js';
import { puddleOutlineGlsl } from './puddleOutlineGlsl.js';
import { SceneObject } from './SceneObject.js';

export const MAX_PUDDLES = 8;

const puddleVertexDeclarations = /* glsl */ `
varying vec3 vWPos;
`;

const puddleWorldPosition = /* glsl */ `
vWPos = (modelMatrix * vec4(transformed, 1.0)).xyz;
`;

export const puddleFieldGlsl = /* glsl */ `
uniform vec4 uPuddles[${MAX_PUDDLES}];
uniform vec4 uWobbleA[${MAX_PUDDLES}];
uniform vec4 uWobbleB[${MAX_PUDDLES}];
uniform int uCount;
uniform float uTime;
varying vec3 vWPos;
${puddleOutlineGlsl}
// Soft sum of every puddle's field: 1 at a centre, fading out a little inside its outline.
float puddleField(vec2 p) {
  float f = 0.0;
  for (int i = 0; i < ${MAX_PUDDLES}; i++) {
    if (i >= uCount) break;
    f += puddleOutline(p, uPuddles[i], uWobbleA[i].xyz, uWobbleB[i].xyz, uTime);
  }
  return f;
}
`;

const puddleAlpha = /* glsl */ `
float puddleWet = smoothstep(0.3, 0.62, puddleField(vWPos.xz));
if (puddleWet < 0.004) discard;
diffuseColor.a *= puddleWet * 0.85;
`;

/** The three.js chunks the film hooks; each must be present in the standard material's shaders. */
export const PUDDLE_HOOKS = {
  vertex: '#include <project_vertex>',
  fragment: '#include <opaque_fragment>',
};

function emptySlots() {
  const slots = [];
  for (let i = 0; i < MAX_PUDDLES; i++) slots.push(new Vector4(0, 0, 0, 0));
  return slots;
}

/**
 * The wet patches on the floor: one transparent plane whose standard material keeps its
 * usual lighting but takes its alpha from a soft field of up to eight wobbling puddles.
 */
export class PuddleFilm extends SceneObject {
  /**
   * @param puddles      the room's puddle outlines, whose centres the film follows
   * @param puddleParams their shapes: radius, stretch and wobble, fixed for the run
   */
  constructor(puddles, puddleParams) {
    super();
    this.puddles = puddles;
    this.uniforms = {
      uPuddles: { value: emptySlots() },
      uWobbleA: { value: emptySlots() },
      uWobbleB: { value: emptySlots() },
      uCount: { value: puddleParams.length },
      uTime: { value: 0 },
    };
    this.material = new MeshStandardMaterial({
      color: 0x51606e,
      roughness: 0.1,
      metalness: 0.35,
      envMapIntensity: 1.1,
      transparent: true,
      depthWrite: false,
      // Pulled towards the camera so it draws over the floor it lies on.
      polygonOffset: true,
      polygonOffsetFactor: -2,
      polygonOffsetUnits: -4,
    });
    this.material.onBeforeCompile = (shader) => this.editShader(shader);
    this.material.customProgramCacheKey = () => 'puddle-film';

    const geometry = new PlaneGeometry(15, 12);
    geometry.rotateX(-Math.PI / 2);
    this.mesh = new Mesh(geometry, this.material);
    this.mesh.position.set(0, 0.008, 0);
    this.mesh.renderOrder = 1.2;
    this.mesh.castShadow = false;
    this.mesh.receiveShadow = false;
    this.setParams(puddleParams);
    // the software floor's look, shown in the film's place
    this.sheen = new PuddleSheen(puddles, puddleParams);
    this.mesh.add(this.sheen.group);
  }

  /** The floor's cheap sheen over each puddle (true) or the lit, reflecting film (false). */
  setFloorLook(on) {
    this.material.visible = !on;
    this.sheen.group.visible = on;
  }

  /** Shares the film's uniforms with the compiled program and adds the field and alpha. */
  editShader(shader) {
    Object.assign(shader.uniforms, this.uniforms);
    shader.vertexShader = spliceBefore(
      puddleVertexDeclarations + shader.vertexShader,
      PUDDLE_HOOKS.vertex,
      puddleWorldPosition,
    );
    shader.fragmentShader = spliceBefore(
      puddleFieldGlsl + shader.fragmentShader,
      PUDDLE_HOOKS.fragment,
      puddleAlpha,
    );
  }

  setParams(params) {
    const { uPuddles, uWobbleA, uWobbleB, uCount } = this.uniforms;
    uCount.value = params.length;
    const used = Math.min(params.length, MAX_PUDDLES);
    for (let n = 0; n < used; n++) {
      const { cx, cz, radius, sx, a, phase } = params[n];
      uPuddles.value[n].set(cx, cz, radius, sx);
      uWobbleA.value[n].set(a[0], a[1], a[2], 0);
      uWobbleB.value[n].set(phase[0], phase[1], phase[2], 0);
    }
  }

  /** What the film adds to the scene. */
  get group() {
    return this.mesh;
  }

  /** Follows the puddle outlines wherever they were dragged. */
  update(dt, time) {
    this.sync(this.puddles, time);
    if (this.sheen.group.visible) this.sheen.update(time);
  }

  /** Patches follow their (possibly dragged) outline meshes; size, stretch and wobble stay. */
  sync(puddles, time) {
    const slots = this.uniforms.uPuddles.value;
    const used = Math.min(puddles.length, MAX_PUDDLES);
    for (let s = 0; s < used; s++) {
      slots[s].x = puddles[s].position.x;
      slots[s].y = puddles[s].position.z;
    }
    this.uniforms.uTime.value = time;
  }
}

/** Inserts `code` before `hook`; a missing hook is a programming error, not a silent no-op. */
function spliceBefore(source, hook, code) {
  if (!source.includes(hook)) throw new Error(`shader hook ${hook} not found`);
  return source.replace(hook, `${code}\n${hook}`);
}
