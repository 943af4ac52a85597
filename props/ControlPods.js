// The excavator rig beside the tub: two pods whose joysticks and knobs show the five
// controls' values, whoever set them (the pointer's gestures on them live with the pointer
// routing). Answers which control the pointer's ray picks, how near it comes to a control
// or to any part of a pod, and where a knob is on screen; offers the pods as decor surfaces.
import {
  BoxGeometry,
  CylinderGeometry,
  Group,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  SphereGeometry,
  Vector3,
} from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { layFlat, makeLabelPlate } from './labelPlate.js';
import { makePodTexture } from './podTexture.js';
import {
  POD_PLACEMENTS,
  STICK_BALL_HEIGHT,
  STICK_PIVOT,
  knobRotation,
  stickTargetTilt,
  tiltEaseRate,
} from './podRules.js';
import { SceneObject } from '../scene/SceneObject.js';

export { KNOB_TURNS, STICK_MAX_TILT } from './podRules.js';

const POD_TOP = 1.12;

/** Invisible but ray-castable: widens the grab area of every control. */
export const pickMaterial = new MeshBasicMaterial({
  colorWrite: false,
  depthWrite: false,
  depthTest: false,
});

// Which controls each pod carries.
const POD_LAYOUT = {
  [-1]: {
    stick: 'jets',
    knobs: [
      ['bubbles', -0.24],
      ['heat', 0.24],
    ],
  },
  [1]: { stick: 'drain', knobs: [['lights', 0]] },
};

const _worldPos = new Vector3();

function podMaterials() {
  return {
    body: new MeshStandardMaterial({
      map: makePodTexture(),
      envMapIntensity: 0.15,
      roughness: 0.4,
      metalness: 0.4,
    }),
    gold: new MeshStandardMaterial({ color: 0xd4a017, roughness: 0.25, metalness: 1 }),
    steel: new MeshStandardMaterial({ color: 0xcfd6dd, roughness: 0.15, metalness: 0.9 }),
    red: new MeshStandardMaterial({ color: 0xd94f3d, roughness: 0.3, metalness: 0.1 }),
    dark: new MeshStandardMaterial({ color: 0x394049, roughness: 0.35, metalness: 0.3 }),
  };
}

function makePickSphere() {
  const sphere = new Mesh(new SphereGeometry(0.22, 8, 8), pickMaterial);
  sphere.userData.noPlace = true;
  return sphere;
}

/** The nearest hit distance in `hits`, or null. */
function nearestDistance(hits) {
  return hits.length > 0 ? hits[0].distance : null;
}

export class ControlPods extends SceneObject {
  // The pickable meshes of the sticks, the knobs and both, and a reused hit list.
  #joyMeshes = [];
  #knobMeshes = [];
  #controlMeshes = [];
  #hits = [];

  /** @param tub the tub's state owner, read every frame */
  constructor(tub) {
    super();
    this.tub = tub;
    this.group = new Group();
    this.joysticks = [];
    this.knobs = [];
    this.pods = [];
    this.pickJoy = new Map();
    this.pickKnob = new Map();
    this.#buildPod(-1);
    this.#buildPod(1);
    this.setLayout(false);
  }

  setLayout(portrait) {
    const placements = portrait ? POD_PLACEMENTS.portrait : POD_PLACEMENTS.landscape;
    for (let i = 0; i < this.pods.length; i++) {
      const [position, rotation] = placements[i];
      this.pods[i].position.fromArray(position);
      this.pods[i].rotation.set(rotation[0], rotation[1], rotation[2], 'XYZ');
    }
  }

  syncKnob(knob) {
    knob.mesh.rotation.z = knobRotation(this.tub.value(knob.key));
  }

  /** The control under the ray; a joystick wins over a nearer knob. */
  pick(raycaster) {
    const joyHits = this.#cast(raycaster, this.#joyMeshes);
    const joy = joyHits.length > 0 ? this.pickJoy.get(joyHits[0].object) : undefined;
    if (joy) return { kind: 'joy', joy, knob: null };
    const knob = this.knobAt(raycaster);
    return knob ? { kind: 'knob', joy: null, knob } : null;
  }

  /** The knob's centre in window pixels, written into `out`. */
  knobCenterScreen(camera, knob, out = { x: 0, y: 0 }) {
    knob.mesh.getWorldPosition(_worldPos).project(camera);
    out.x = (_worldPos.x * 0.5 + 0.5) * window.innerWidth;
    out.y = (-_worldPos.y * 0.5 + 0.5) * window.innerHeight;
    return out;
  }

  /** The knob under the ray, or null. */
  knobAt(raycaster) {
    const hits = this.#cast(raycaster, this.#knobMeshes);
    return hits.length > 0 ? (this.pickKnob.get(hits[0].object) ?? null) : null;
  }

  pickDistance(raycaster) {
    return nearestDistance(this.#cast(raycaster, this.#controlMeshes));
  }

  podHitDistance(raycaster) {
    this.#hits.length = 0;
    return nearestDistance(raycaster.intersectObjects(this.pods, true, this.#hits));
  }

  isPodHit(raycaster) {
    return this.podHitDistance(raycaster) !== null;
  }

  /** What decor can stand on: the pods' bodies. */
  get surfaces() {
    return this.pods;
  }

  /**
   * Shows the tub's values: each knob takes its angle, and a stick leans as the tub says
   * (a drag, held keys or a pad push), or else towards the change another writer (the
   * console) makes; then both sticks ease towards their leans, faster while either is held.
   */
  update(dt) {
    for (let i = 0; i < this.knobs.length; i++) this.syncKnob(this.knobs[i]);
    const joysticks = this.joysticks;
    let anyHeld = false;
    for (let i = 0; i < joysticks.length; i++) {
      if (this.tub.isInGesture(joysticks[i].key)) anyHeld = true;
    }
    const rate = tiltEaseRate(dt, anyHeld);
    for (let i = 0; i < joysticks.length; i++) {
      const joy = joysticks[i];
      const value = this.tub.value(joy.key);
      const held = this.tub.isInGesture(joy.key);
      joy.targetTilt = stickTargetTilt(
        this.tub.leanOf(joy.key),
        held || joy.wasHeld,
        value - joy.lastValue,
        dt,
      );
      joy.lastValue = value;
      joy.wasHeld = held;
      joy.pivot.rotation.x += (joy.targetTilt - joy.pivot.rotation.x) * rate;
    }
  }

  #cast(raycaster, meshes) {
    this.#hits.length = 0;
    return raycaster.intersectObjects(meshes, false, this.#hits);
  }

  #buildPod(side) {
    const layout = POD_LAYOUT[side];
    const m = podMaterials();
    const pod = new Group();

    const body = new Mesh(new RoundedBoxGeometry(0.95, 1.12, 0.75, 3, 0.06), m.body);
    body.position.set(0, 0.56, 0);
    body.castShadow = true;
    body.receiveShadow = true;
    pod.add(body);

    this.#buildJoystick(pod, m, layout.stick);
    for (const [key, kx] of layout.knobs) this.#buildKnob(pod, m, key, kx);

    this.pods.push(pod);
    this.group.add(pod);
  }

  #buildJoystick(pod, m, key) {
    const base = new Mesh(new CylinderGeometry(0.15, 0.18, 0.08, 24), m.gold);
    base.position.set(STICK_PIVOT[0], 1.16, STICK_PIVOT[2]);
    pod.add(base);

    const pivot = new Group();
    pivot.position.fromArray(STICK_PIVOT);
    // it leans: baked again as it moves, it casts no baked shadow
    pivot.userData.movesOnItsOwn = true;
    const shaft = new Mesh(new CylinderGeometry(0.028, 0.034, 0.4, 14), m.steel);
    shaft.position.set(0, 0.2, 0);
    shaft.castShadow = true;
    const ball = new Mesh(new SphereGeometry(0.09, 20, 20), m.red);
    ball.position.set(0, STICK_BALL_HEIGHT, 0);
    ball.castShadow = true;
    const pickSphere = makePickSphere();
    pickSphere.position.set(0, STICK_BALL_HEIGHT, 0);
    pivot.add(shaft, ball, pickSphere);
    pod.add(pivot);

    const label = makeLabelPlate(`${key.toUpperCase()} \u2191`);
    layFlat(label, 0.16, POD_TOP + 0.004, 0.34);
    pod.add(label);

    const joy = { key, pivot, targetTilt: 0, lastValue: this.tub.value(key), wasHeld: false };
    for (const mesh of [ball, shaft, pickSphere]) {
      this.pickJoy.set(mesh, joy);
      this.#joyMeshes.push(mesh);
      this.#controlMeshes.push(mesh);
    }
    this.joysticks.push(joy);
  }

  #buildKnob(pod, m, key, kx) {
    const mesh = new Group();
    mesh.position.set(kx, 0.8, 0.44);
    // it turns: baked again as it moves, it casts no baked shadow
    mesh.userData.movesOnItsOwn = true;
    const body = new Mesh(new CylinderGeometry(0.13, 0.14, 0.09, 24), m.dark);
    body.rotation.x = Math.PI / 2;
    const pointer = new Mesh(new BoxGeometry(0.04, 0.12, 0.02), m.gold);
    pointer.position.set(0, 0.06, 0.05);
    const pickSphere = makePickSphere();
    mesh.add(body, pointer, pickSphere);
    pod.add(mesh);

    const label = makeLabelPlate(key.toUpperCase());
    label.position.set(kx, 0.97, 0.377);
    pod.add(label);

    const knob = { key, mesh };
    for (const part of [body, pointer, pickSphere]) {
      this.pickKnob.set(part, knob);
      this.#knobMeshes.push(part);
      this.#controlMeshes.push(part);
    }
    this.knobs.push(knob);
    this.syncKnob(knob);
  }
}
