// The control pods in a scene seen from the camera's landscape rest pose, with the pointer's
// gestures on them, for the tests of the pods (a view) and of their gestures (input).
import { Raycaster, Scene, Vector2, Vector3 } from 'three';
import { vi } from 'vitest';
import { PodGestures } from '../../input/PodGestures.js';
import { ControlPods } from '../../props/ControlPods.js';
import { STICK_BALL_HEIGHT } from '../../props/podRules.js';
import { Tub } from '../../state/Tub.js';
import { restCamera } from './restCamera.js';

export const WIDTH = 1280;
export const HEIGHT = 800;

/** The window the rig is seen in: call from beforeEach, and `vi.unstubAllGlobals()` after. */
export function stubRigWindow() {
  vi.stubGlobal('window', { innerWidth: WIDTH, innerHeight: HEIGHT });
}

/**
 * The pods in a scene seen from the camera's landscape rest pose, with helpers that
 * press, move and wheel at window pixels the way the pointer routing does.
 */
export function makeRig(values = {}) {
  const audio = { click: vi.fn() };
  const state = new Tub(audio);
  Object.assign(state.controls, values);
  const pods = new ControlPods(state);
  const gestures = new PodGestures(pods, state);
  const scene = new Scene();
  scene.add(pods.group);
  const camera = restCamera(WIDTH / HEIGHT, 100);
  const raycaster = new Raycaster();
  const ndc = new Vector2();

  const aim = (point) => {
    scene.updateMatrixWorld();
    ndc.set((point.x / WIDTH) * 2 - 1, -(point.y / HEIGHT) * 2 + 1);
    raycaster.setFromCamera(ndc, camera);
    return raycaster;
  };
  const screenOf = (world) => {
    const p = world.clone().project(camera);
    return { x: (p.x * 0.5 + 0.5) * WIDTH, y: (-p.y * 0.5 + 0.5) * HEIGHT };
  };
  const knob = (key) => pods.knobs.find((k) => k.key === key);
  const joy = (key) => pods.joysticks.find((j) => j.key === key);
  const ballOf = (key) => {
    scene.updateMatrixWorld();
    return joy(key).pivot.localToWorld(new Vector3(0, STICK_BALL_HEIGHT, 0));
  };
  const centreOf = (key) => pods.knobCenterScreen(camera, knob(key));

  return {
    state,
    audio,
    pods,
    camera,
    raycaster,
    aim,
    knob,
    joy,
    ballOf,
    centreOf,
    stickPoint: (key) => screenOf(ballOf(key)),
    gestures,
    press: (point) => gestures.handleDown(camera, point, aim(point)),
    move: (point) => gestures.handleMove(camera, point, aim(point)),
    wheel: (point, deltaY) => gestures.handleWheel(aim(point), deltaY),
  };
}

/** Pointer positions on a circle of radius r around c (screen y grows downwards). */
export function arc(c, r, from, to, steps = 24) {
  const points = [];
  for (let i = 0; i <= steps; i++) {
    const a = from + ((to - from) * i) / steps;
    points.push({ x: c.x + r * Math.cos(a), y: c.y + r * Math.sin(a) });
  }
  return points;
}
