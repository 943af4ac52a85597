import { PerspectiveCamera, Raycaster, Scene, Vector2, Vector3 } from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Tub } from '../state/Tub.js';
import { ControlPods, pickMaterial } from './ControlPods.js';

const WIDTH = 1280;
const HEIGHT = 800;

beforeEach(() => {
  vi.stubGlobal('window', { innerWidth: WIDTH, innerHeight: HEIGHT });
});

afterEach(() => {
  vi.unstubAllGlobals();
});

/**
 * The pods in a scene seen from the camera's landscape rest pose, with helpers that
 * press, move and wheel at window pixels the way the input routing does.
 */
function makeRig(values = {}) {
  const audio = { click: vi.fn() };
  const state = new Tub(audio);
  Object.assign(state.controls, values);
  const pods = new ControlPods(state);
  const scene = new Scene();
  scene.add(pods.group);
  const camera = new PerspectiveCamera(42, WIDTH / HEIGHT, 0.1, 100);
  camera.position.set(0.2 + 7.3 * Math.sin(0.15), 5.7, 7.3 * Math.cos(0.15));
  camera.lookAt(0.2, 0.5, 0);
  camera.updateMatrixWorld();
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
    return joy(key).pivot.localToWorld(new Vector3(0, 0.44, 0));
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
    press: (point) => pods.handleDown(camera, point, aim(point)),
    move: (point) => pods.handleMove(camera, point, aim(point)),
    wheel: (point, deltaY) => pods.handleWheel(aim(point), deltaY),
  };
}

/** Pointer positions on a circle of radius r around c (screen y grows downwards). */
function arc(c, r, from, to, steps = 24) {
  const points = [];
  for (let i = 0; i <= steps; i++) {
    const a = from + ((to - from) * i) / steps;
    points.push({ x: c.x + r * Math.cos(a), y: c.y + r * Math.sin(a) });
  }
  return points;
}

describe('build', () => {
  it('labels the controls and starts every knob at its value', () => {
    const { pods, state } = makeRig();
    const texts = [];
    pods.group.traverse((o) => {
      const canvas = o.material?.map?.image;
      if (o.material?.transparent && canvas?.context) {
        texts.push(...canvas.context.callsOf('fillText').map((c) => c.args[0]));
      }
    });
    expect(texts.sort()).toEqual(['BUBBLES', 'DRAIN \u2191', 'HEAT', 'JETS \u2191', 'LIGHTS']);
    for (const knob of pods.knobs) {
      expect(knob.mesh.rotation.z).toBeCloseTo(-state[knob.key] * 5 * Math.PI, 12);
    }
  });

  it('turns each knob to the value whoever set it', () => {
    const { pods, state } = makeRig();
    state.set('heat', 0.9, 'console');
    state.set('lights', 0.3, 'step');
    pods.update(0.05);
    for (const knob of pods.knobs) {
      expect(knob.mesh.rotation.z).toBeCloseTo(-state[knob.key] * 5 * Math.PI, 12);
    }
  });

  it('gives each pod its own worn body texture', () => {
    const { pods } = makeRig();
    const bodies = pods.pods.map((p) => p.children[0].material.map);
    expect(bodies[0]).not.toBe(bodies[1]);
    for (const texture of bodies) {
      const g = texture.image.context;
      expect(g.callsOf('ellipse')).toHaveLength(12);
      expect(g.callsOf('stroke')).toHaveLength(50);
    }
  });

  it('keeps the pick spheres invisible and out of decor placement', () => {
    const { pods } = makeRig();
    const spheres = [...pods.pickJoy.keys(), ...pods.pickKnob.keys()].filter(
      (m) => m.material === pickMaterial,
    );
    expect(spheres).toHaveLength(5);
    expect(spheres.every((s) => s.userData.noPlace === true)).toBe(true);
  });
});

describe('picking', () => {
  it.each(['bubbles', 'heat', 'lights'])(
    'a ray from the rest pose through the %s knob centre hits that knob',
    (key) => {
      const rig = makeRig();
      const c = rig.centreOf(key);
      expect(c.x).toBeGreaterThan(0);
      expect(c.x).toBeLessThan(WIDTH);
      const hit = rig.pods.pick(rig.aim(c));
      expect(hit?.kind).toBe('knob');
      expect(hit.knob).toBe(rig.knob(key));
      expect(rig.move(c)).toBe('hover');
    },
  );

  it('reports a pointer over a joystick as idle, not hover', () => {
    const rig = makeRig();
    expect(rig.pods.pick(rig.aim(rig.stickPoint('jets')))?.joy).toBe(rig.joy('jets'));
    expect(rig.move(rig.stickPoint('jets'))).toBe('idle');
  });

  it('prefers a joystick to a nearer knob on the same ray', () => {
    const rig = makeRig();
    const knobCentre = rig.knob('heat').mesh.getWorldPosition(new Vector3());
    const stick = rig.ballOf('jets');
    const dir = stick.clone().sub(knobCentre).normalize();
    const origin = knobCentre.clone().addScaledVector(dir, -1);
    rig.raycaster.set(origin, dir);
    const hit = rig.pods.pick(rig.raycaster);
    expect(hit.kind).toBe('joy');
    expect(hit.joy).toBe(rig.joy('jets'));
    // the nearest control on this ray is the knob's pick sphere, about 0.78 out
    const nearest = rig.pods.pickDistance(rig.raycaster);
    expect(nearest).toBeCloseTo(1 - 0.22, 1);
    expect(nearest).toBeLessThan(origin.distanceTo(stick) - 0.22);
  });

  it.each([
    ['the bubbles knob', (rig) => rig.aim(rig.centreOf('bubbles'))],
    ['the lights knob', (rig) => rig.aim(rig.centreOf('lights'))],
    ['the drain stick', (rig) => rig.aim(rig.stickPoint('drain'))],
  ])('measures the pod no farther than the control for a ray through %s', (_, aimAt) => {
    const rig = makeRig();
    const ray = aimAt(rig);
    const control = rig.pods.pickDistance(ray);
    const pod = rig.pods.podHitDistance(ray);
    expect(control).not.toBeNull();
    expect(pod).not.toBeNull();
    expect(pod).toBeLessThanOrEqual(control);
    expect(rig.pods.isPodHit(ray)).toBe(true);
  });

  it('finds nothing for a ray past both pods', () => {
    const rig = makeRig();
    const ray = rig.aim({ x: WIDTH / 2, y: 5 });
    expect(rig.pods.pick(ray)).toBeNull();
    expect(rig.pods.pickDistance(ray)).toBeNull();
    expect(rig.pods.podHitDistance(ray)).toBeNull();
    expect(rig.pods.isPodHit(ray)).toBe(false);
    expect(rig.pods.handleDown(rig.camera, { x: WIDTH / 2, y: 5 }, ray)).toBe(false);
  });
});

describe('joystick drags', () => {
  it.each([
    // label, key, start value, pointer offsets upwards (px), value after, counted
    ['JETS 300 px up from 0.2', 'jets', 0.2, [120, 300], 1, 1],
    ['DRAIN up from full', 'drain', 1, [40, 100], 1, 0],
    ['DRAIN 100 px down', 'drain', 1, [-100], 0.5, 1],
    ['away and back to the press point', 'jets', 0.4, [-30, -60, 0], 0.4, 1],
    ['a jitter too small to count', 'jets', 0.4, [0.1], 0.4005, 0],
  ])('%s', (_, key, v0, offsets, value, counted) => {
    const rig = makeRig({ [key]: v0 });
    const start = rig.stickPoint(key);
    expect(rig.press(start)).toBe(true);
    expect(rig.pods.drag.kind).toBe('joy');
    for (const dy of offsets) {
      expect(rig.move({ x: start.x + 7, y: start.y - dy })).toBe('dragging');
    }
    rig.pods.handleUp();
    expect(rig.state[key]).toBeCloseTo(value, 12);
    expect(rig.state.knobsTurned).toBe(counted);
    expect(rig.audio.click).not.toHaveBeenCalled();
    expect(rig.pods.drag).toBeNull();
  });

  it('leans fully from 130 px on and eases back upright after release', () => {
    const rig = makeRig({ jets: 0.2 });
    const stick = rig.joy('jets');
    const start = rig.stickPoint('jets');
    rig.press(start);
    rig.move({ x: start.x, y: start.y - 65 });
    expect(stick.targetTilt).toBeCloseTo(-0.275, 12);
    rig.move({ x: start.x, y: start.y - 130 });
    expect(stick.targetTilt).toBeCloseTo(-0.55, 12);
    rig.move({ x: start.x, y: start.y - 300 });
    expect(stick.targetTilt).toBeCloseTo(-0.55, 12);
    rig.pods.update(0.05); // a dragged stick follows within one 50 ms frame
    expect(stick.pivot.rotation.x).toBeCloseTo(-0.55, 12);

    rig.pods.handleUp();
    expect(stick.targetTilt).toBe(0);
    rig.pods.update(0.05);
    expect(stick.pivot.rotation.x).toBeCloseTo(-0.55 * 0.55, 12);
    for (let i = 0; i < 60; i++) rig.pods.update(0.05);
    expect(Math.abs(stick.pivot.rotation.x)).toBeLessThan(1e-6);
    expect(rig.state.jets).toBe(1);
  });

  it('leans towards a change another writer makes and springs back when it stops', () => {
    const rig = makeRig({ drain: 0.5 });
    const stick = rig.joy('drain');
    rig.state.set('drain', 0.45, 'console'); // 1 per second: faster than a full lean needs
    rig.pods.update(0.05);
    expect(stick.targetTilt).toBeCloseTo(0.55, 12); // down tilts the top forwards
    rig.state.set('drain', 0.4485, 'console'); // 0.03 per second: a slight lean
    rig.pods.update(0.05);
    expect(stick.targetTilt).toBeCloseTo(0.55 * 0.05, 12);
    rig.pods.update(0.05);
    expect(stick.targetTilt).toBe(0);
    expect(rig.joy('jets').targetTilt).toBe(0);
  });

  it('leans a stick as hard as keys or a pad push it, whatever the value does', () => {
    const rig = makeRig({ jets: 1 });
    rig.state.setLean('jets', 0.5); // pushed up at the top: no change, still leaning
    rig.pods.update(0.05);
    expect(rig.joy('jets').targetTilt).toBeCloseTo(-0.275, 12);
    rig.state.setLean('jets', 0);
    rig.pods.update(0.05);
    expect(rig.joy('jets').targetTilt).toBe(0);
  });

  it('a new press finishes a drag that was left open', () => {
    const rig = makeRig({ jets: 0.4 });
    const start = rig.stickPoint('jets');
    rig.press(start);
    rig.move({ x: start.x, y: start.y - 150 });
    expect(rig.press(rig.centreOf('heat'))).toBe(true);
    expect(rig.pods.drag.kind).toBe('knob');
    expect(rig.joy('jets').targetTilt).toBe(0);
    expect(rig.state.knobsTurned).toBe(1);
  });
});

describe('knob drags', () => {
  it('a quarter turn clockwise on screen raises the value by 0.1, clicking as it goes', () => {
    const rig = makeRig({ heat: 0.55 });
    const c = rig.centreOf('heat');
    const [first, ...rest] = arc(c, 20, 0, Math.PI / 2);
    expect(rig.press(first)).toBe(true);
    for (const p of rest) expect(rig.move(p)).toBe('dragging');
    rig.pods.handleUp();
    expect(rig.state.heat).toBeCloseTo(0.65, 9);
    expect(rig.knob('heat').mesh.rotation.z).toBeCloseTo(-0.65 * 5 * Math.PI, 9);
    expect(rig.audio.click).toHaveBeenCalledTimes(rest.length);
    expect(rig.state.knobsTurned).toBe(1);
  });

  it('crossing the line left of the centre moves the knob a little, not a whole turn', () => {
    const rig = makeRig({ bubbles: 0.6 });
    const c = rig.centreOf('bubbles');
    rig.press({ x: c.x - 20, y: c.y + 1 }); // angle just below π
    rig.move({ x: c.x - 20, y: c.y - 1 }); // angle just above −π
    const step = 2 * Math.atan2(1, 20);
    expect(rig.pods.drag.accumulated).toBeCloseTo(step, 9);
    expect(rig.state.bubbles).toBeCloseTo(0.6 + step / (5 * Math.PI), 9);
  });

  it('winds an overshoot past 1 back before the value comes down', () => {
    const rig = makeRig({ lights: 0.9 });
    const c = rig.centreOf('lights');
    const turn = (from, to) => {
      for (const p of arc(c, 20, from, to, 16).slice(1)) rig.move(p);
    };
    rig.press({ x: c.x + 20, y: c.y });
    turn(0, Math.PI); // half a turn: 0.9 + 0.2 reads 1
    expect(rig.state.lights).toBe(1);
    const clicks = rig.audio.click.mock.calls.length;
    turn(Math.PI, 0.6 * Math.PI); // 0.2 turn back: 1.1 − 0.08 is still past the top
    expect(rig.state.lights).toBe(1);
    expect(rig.audio.click).toHaveBeenCalledTimes(clicks);
    turn(0.6 * Math.PI, 0.4 * Math.PI); // another 0.1 turn: 1.02 − 0.04
    expect(rig.state.lights).toBeCloseTo(0.98, 9);
    expect(rig.audio.click.mock.calls.length).toBeGreaterThan(clicks);
    rig.pods.handleUp();
    expect(rig.state.knobsTurned).toBe(1);
  });

  it('a press alone changes nothing, sounds nothing and does not count', () => {
    const rig = makeRig();
    const c = rig.centreOf('heat');
    rig.press({ x: c.x + 20, y: c.y });
    rig.move({ x: c.x + 20, y: c.y });
    rig.pods.handleUp();
    expect(rig.state.heat).toBe(0.55);
    expect(rig.audio.click).not.toHaveBeenCalled();
    expect(rig.state.knobsTurned).toBe(0);
  });
});

describe('wheel over a knob', () => {
  it.each([
    // label, key, start, deltaY, value after, counted
    ['scrolling down lowers', 'bubbles', 0.6, 120, 0.555, 1],
    ['a zero delta raises', 'lights', 0.5, 0, 0.545, 1],
    ['up at the top changes nothing', 'heat', 1, -100, 1, 0],
    ['down at the bottom changes nothing', 'bubbles', 0, 100, 0, 0],
  ])('%s', (_, key, start, deltaY, value, counted) => {
    const rig = makeRig({ [key]: start });
    expect(rig.wheel(rig.centreOf(key), deltaY)).toBe(true);
    expect(rig.state[key]).toBeCloseTo(value, 12);
    expect(rig.state.knobsTurned).toBe(counted);
    expect(rig.audio.click).toHaveBeenCalledTimes(counted);
    expect(rig.knob(key).mesh.rotation.z).toBeCloseTo(-value * 5 * Math.PI, 12);
  });

  it('is left to the camera during a drag and away from the knobs', () => {
    const rig = makeRig();
    expect(rig.wheel({ x: WIDTH / 2, y: 5 }, 100)).toBe(false);
    rig.press(rig.stickPoint('drain'));
    expect(rig.wheel(rig.centreOf('lights'), -100)).toBe(false);
    expect(rig.state.lights).toBe(0.12);
    expect(rig.state.knobsTurned).toBe(0);
  });
});

describe('layout', () => {
  it('moves both pods for a tall window and back', () => {
    const rig = makeRig();
    const landscape = rig.pods.pods.map((p) => p.position.clone());
    rig.pods.setLayout(true);
    expect(rig.pods.pods[0].position.toArray()).toEqual([-1.95, 0, -2.5]);
    expect(rig.pods.pods[1].rotation.y).toBe(-0.9);
    rig.pods.setLayout(false);
    expect(rig.pods.pods.map((p) => p.position)).toEqual(landscape);
    expect(rig.pods.getPlacementTargets()).toBe(rig.pods.pods);
  });
});
