import { Vector3 } from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WIDTH, makeRig, stubRigWindow } from '../tests/support/podRig.js';
import { pickMaterial } from './ControlPods.js';

beforeEach(stubRigWindow);
afterEach(() => vi.unstubAllGlobals());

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
    expect(rig.gestures.handleDown(rig.camera, { x: WIDTH / 2, y: 5 }, ray)).toBe(false);
  });
});

describe('sticks steered from elsewhere', () => {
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
});

describe('tilt easing while a stick is held', () => {
  const DT = 0.02;
  const FAST = DT * 20;
  const SLOW = DT * 9;

  /** JETS dragged fully up and shown at full tilt; the drag is still open. */
  function jetsLeaningUp(rig) {
    const start = rig.stickPoint('jets');
    rig.press(start);
    rig.move({ x: start.x, y: start.y - 130 });
    rig.pods.update(0.05);
    expect(rig.joy('jets').pivot.rotation.x).toBeCloseTo(-0.55, 12);
    return start;
  }

  /** The other stick taken and dragged 65 px down. */
  function dragDrain(rig) {
    const start = rig.stickPoint('drain');
    expect(rig.press(start)).toBe(true);
    rig.move({ x: start.x, y: start.y + 65 });
  }

  it.each([
    [
      'one stick springs back while the other is dragged',
      (rig) => {
        jetsLeaningUp(rig);
        rig.gestures.handleUp();
        rig.pods.update(DT); // a frame with no drag: the slow rate
        dragDrain(rig);
      },
      -0.55 * (1 - SLOW) * (1 - FAST),
    ],
    [
      'the released stick moved in the same frame as its release',
      (rig) => {
        const start = jetsLeaningUp(rig);
        rig.move({ x: start.x, y: start.y - 160 });
        rig.gestures.handleUp();
        dragDrain(rig);
      },
      -0.55 * (1 - FAST),
    ],
    [
      'a dragged stick brought back to its press point stands upright',
      (rig) => {
        const start = jetsLeaningUp(rig);
        rig.move({ x: start.x, y: start.y });
      },
      -0.55 * (1 - FAST),
    ],
  ])('%s', (_, steps, tiltAfter) => {
    const rig = makeRig({ jets: 0.2, drain: 0.8 });
    steps(rig);
    rig.pods.update(DT);
    expect(rig.joy('jets').targetTilt).toBe(0);
    expect(rig.joy('jets').pivot.rotation.x).toBeCloseTo(tiltAfter, 12);
  });

  it('keeps the slow rate for a stick steered from elsewhere while no stick is held', () => {
    const rig = makeRig({ jets: 0.2 });
    rig.state.setLean('jets', 1); // a held key
    rig.pods.update(DT);
    expect(rig.joy('jets').pivot.rotation.x).toBeCloseTo(-0.55 * SLOW, 12);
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
    expect(rig.pods.surfaces).toBe(rig.pods.pods);
  });
});
