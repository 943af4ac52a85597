// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { PerspectiveCamera } from 'three';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { SwanMenu } from '../page/SwanMenu.js';
import { InputRouter } from './InputRouter.js';
import { GESTURE, PointerGestures } from './PointerGestures.js';
import { createCameraRig } from './cameraRig.js';

const PAGE = readFileSync(join(import.meta.dirname, '../page/index.html'), 'utf8');
const BODY = PAGE.slice(PAGE.indexOf('<body>') + 6, PAGE.indexOf('</body>'));

let canvas;
let rig;
let pods;
let podGestures;
let placer;
let decorDrag;
let vanityWall;
let hud;
let quality;
let deps;
let clock;
let gestures;

function ptr(type, { id = 1, x = 0, y = 0, t = 0, kind = 'mouse', buttons = 1 } = {}) {
  const event = new MouseEvent(type, {
    bubbles: true,
    cancelable: true,
    clientX: x,
    clientY: y,
    buttons,
  });
  Object.defineProperty(event, 'pointerId', { value: id });
  Object.defineProperty(event, 'pointerType', { value: kind });
  Object.defineProperty(event, 'timeStamp', { value: t });
  return event;
}

const down = (opts) => canvas.dispatchEvent(ptr('pointerdown', opts));
const move = (opts) => canvas.dispatchEvent(ptr('pointermove', opts));
const up = (opts) => canvas.dispatchEvent(ptr('pointerup', { buttons: 0, ...opts }));
const touch = (opts) => ({ kind: 'touch', ...opts });

function setWindow(width, height) {
  window.innerWidth = width;
  window.innerHeight = height;
}

/** How often the overlay's console actually opened (it refuses in a wide window). */
const consoleOpenings = () => hud.openConsole.mock.results.filter((r) => r.value).length;

/** The router with the gestures that hand it the canvas's events, as the page wires them. */
function build() {
  const router = new InputRouter(deps);
  gestures = new PointerGestures({ canvas, cameraRig: rig, router, nowMs: () => clock });
  gestures.connect();
}

beforeEach(() => {
  document.body.innerHTML = BODY;
  window.innerWidth = 1280;
  window.innerHeight = 800;
  canvas = document.createElement('canvas');
  canvas.setPointerCapture = vi.fn();
  canvas.hasPointerCapture = vi.fn(() => true);
  canvas.releasePointerCapture = vi.fn();
  document.getElementById('stage').appendChild(canvas);
  rig = createCameraRig();
  pods = {
    isPodHit: vi.fn(() => false),
    pickDistance: vi.fn(() => null),
    podHitDistance: vi.fn(() => null),
  };
  podGestures = {
    handleDown: vi.fn(() => true),
    handleMove: vi.fn(() => 'idle'),
    handleUp: vi.fn(),
    handleWheel: vi.fn(() => false),
  };
  placer = {
    nearestHitDistance: vi.fn(() => null),
    toggleLyingAt: vi.fn(),
  };
  decorDrag = {
    dragging: false,
    press: vi.fn(() => true),
    move: vi.fn(),
    hover: vi.fn(() => false),
    end: vi.fn(),
  };
  vanityWall = {
    hitMirrorDistance: vi.fn(() => null),
    hitTowelStack: vi.fn(() => null),
    makeSwan: vi.fn(),
  };
  hud = { openConsole: vi.fn(() => window.innerWidth <= 720) };
  quality = { cycleQuality: vi.fn() };
  clock = 10000;
  deps = {
    camera: new PerspectiveCamera(42, 1.6, 0.1, 100),
    sound: { resume: vi.fn() },
    world: { pods, placer, vanityWall },
    podGestures,
    decorDrag,
    quality,
    hud,
    swanMenu: new SwanMenu((index) => vanityWall.makeSwan(index)),
  };
  build();
});

describe('orbit', () => {
  it('orbits while the mouse is held and keeps a slow release inertia', () => {
    down({ x: 500, y: 400, t: 1000 });
    expect(gestures.isOrbiting()).toBe(true);
    move({ x: 550, y: 400, t: 1100 });
    expect(rig.yawTarget).toBeCloseTo(-0.3, 9);
    expect(canvas.style.cursor).toBe('grabbing');
    up({ x: 550, y: 400, t: 1300 });
    expect(gestures.isOrbiting()).toBe(false);
    expect(rig.yawVelocity).toBeLessThan(0);
    expect(canvas.style.cursor).toBe('grab');
  });

  it('ends when the button is released over an overlay button', () => {
    down({ x: 500, y: 400, t: 1000 });
    move({ x: 550, y: 400, t: 1100 });
    document.getElementById('victoryBtn').dispatchEvent(ptr('pointerup', { t: 1300, buttons: 0 }));
    expect(gestures.isOrbiting()).toBe(false);
    expect(gestures.pointers.size).toBe(0);
    const yaw = rig.yawTarget;
    move({ x: 700, y: 400, t: 1400, buttons: 0 });
    expect(rig.yawTarget).toBe(yaw);
  });

  it('ends when a mouse moves with no button held, its release having been missed', () => {
    down({ x: 500, y: 400, t: 1000 });
    move({ x: 600, y: 400, t: 1050, buttons: 0 });
    expect(gestures.isOrbiting()).toBe(false);
    expect(rig.yawTarget).toBe(0);
    expect(rig.yawVelocity).toBe(0); // 50 ms after the press: no inertia
  });

  it.each([
    ['within 90 ms of the press, without inertia', 1080, 0],
    ['later, with capped inertia', 1500, 7],
  ])('ends when the window loses focus %s', (_, blurTime, speed) => {
    down({ x: 500, y: 400, t: 1000 });
    move({ x: 900, y: 400, t: 1004 });
    window.dispatchEvent(
      Object.defineProperty(new Event('blur'), 'timeStamp', { value: blurTime }),
    );
    expect(gestures.isOrbiting()).toBe(false);
    expect(gestures.pointers.size).toBe(0);
    expect(Math.hypot(rig.yawVelocity, rig.heightVelocity)).toBeCloseTo(speed, 9);
  });

  it('handles a canvas release once although it bubbles to the window', () => {
    pods.pickDistance.mockReturnValue(3);
    down({ x: 500, y: 400, t: 1000 });
    up({ x: 500, y: 400, t: 1200 });
    expect(podGestures.handleUp).toHaveBeenCalledTimes(1);
    expect(canvas.releasePointerCapture).toHaveBeenCalledWith(1);
    expect(canvas.style.cursor).toBe('default');
  });

  it('resets the view on a quick second touch tap but not on a third', () => {
    Object.assign(rig, { yawTarget: 1, heightTarget: 2, zoomTarget: 1.4 });
    for (const [t, yawAfter] of [
      [1000, 1],
      [1300, 0],
    ]) {
      down(touch({ x: 100, y: 100, t }));
      up(touch({ x: 100, y: 100, t: t + 50 }));
      expect(rig.yawTarget).toBe(yawAfter);
    }
    expect(rig.zoomTarget).toBe(1);
    rig.yawTarget = 0.5;
    down(touch({ x: 100, y: 100, t: 1500 }));
    expect(rig.yawTarget).toBe(0.5);
  });
});

describe('pinch', () => {
  it('zooms with a second finger on empty space and resumes the orbit after it', () => {
    rig.zoom = 1.2;
    down(touch({ id: 1, x: 100, y: 300, t: 1000 }));
    move(touch({ id: 1, x: 110, y: 300, t: 1100 }));
    const yaw = rig.yawTarget;
    down(touch({ id: 2, x: 210, y: 300, t: 1200 }));
    expect(gestures.state).toBe(GESTURE.PINCH);
    move(touch({ id: 2, x: 260, y: 300, t: 1250 })); // 100 px apart -> 150 px
    expect(rig.zoomTarget).toBeCloseTo(0.8, 9);
    move(touch({ id: 1, x: 90, y: 300, t: 1260 }));
    expect(rig.yawTarget).toBe(yaw);
    canvas.dispatchEvent(ptr('pointerup', touch({ id: 2, x: 260, y: 300, t: 1300 })));
    expect(gestures.state).toBe(GESTURE.ORBIT);
    move(touch({ id: 1, x: 100, y: 300, t: 1400 }));
    expect(rig.yawTarget).toBeCloseTo(yaw - (100 - 110) * 0.006, 9);
  });

  it('lets a second finger on decor drag it instead of pinching', () => {
    down(touch({ id: 1, x: 100, y: 300, t: 1000 }));
    placer.nearestHitDistance.mockReturnValue(5);
    down(touch({ id: 2, x: 400, y: 300, t: 1200 }));
    expect(decorDrag.press).toHaveBeenCalledTimes(1);
    expect(gestures.state).toBe(GESTURE.DRAG);
    expect(canvas.setPointerCapture).toHaveBeenCalledWith(2);
    expect(gestures.state).not.toBe(GESTURE.PINCH);
  });

  it('leaves no inertia when the orbiting finger lifts during a pinch', () => {
    down(touch({ id: 1, x: 100, y: 300, t: 1000 }));
    move(touch({ id: 1, x: 200, y: 300, t: 1200 }));
    down(touch({ id: 2, x: 300, y: 300, t: 1300 }));
    canvas.dispatchEvent(ptr('pointerup', touch({ id: 1, t: 1500 })));
    expect(rig.yawVelocity).toBe(0);
  });
});

describe('press arbitration', () => {
  it.each([
    ['a narrow window opens the console', 700, true],
    ['a wide window drags the stick instead', 1280, false],
  ])('touch on a pod: %s', (_, width, opens) => {
    setWindow(width, 1000);
    pods.isPodHit.mockReturnValue(true);
    pods.pickDistance.mockReturnValue(4);
    pods.podHitDistance.mockReturnValue(4);
    down(touch({ x: 300, y: 300, t: 1000 }));
    expect(consoleOpenings()).toBe(opens ? 1 : 0);
    expect(podGestures.handleDown).toHaveBeenCalledTimes(opens ? 0 : 1);
  });

  it('drags a pod stick with the mouse even in a narrow window', () => {
    setWindow(700, 1000);
    pods.isPodHit.mockReturnValue(true);
    pods.pickDistance.mockReturnValue(4);
    pods.podHitDistance.mockReturnValue(4);
    down({ x: 300, y: 300, t: 1000 });
    expect(consoleOpenings()).toBe(0);
    expect(canvas.setPointerCapture).toHaveBeenCalledWith(1);
  });

  it.each([
    ['narrow', 700, true],
    ['wide', 1280, false],
  ])('a pod body press in a %s window opens the console: %s', (_, width, opens) => {
    setWindow(width, 1000);
    pods.podHitDistance.mockReturnValue(4);
    down({ x: 300, y: 300, t: 1000 });
    expect(consoleOpenings()).toBe(opens ? 1 : 0);
    expect(gestures.isOrbiting()).toBe(!opens);
  });

  it('cycles the quality on a mirror press and starts no orbit', () => {
    vanityWall.hitMirrorDistance.mockReturnValue(6);
    placer.nearestHitDistance.mockReturnValue(6);
    down({ x: 300, y: 300, t: 1000 });
    expect(quality.cycleQuality).toHaveBeenCalledTimes(1);
    expect(decorDrag.press).not.toHaveBeenCalled();
    expect(gestures.isOrbiting()).toBe(false);
    expect(canvas.style.cursor).toBe('grabbing');
  });

  it('orbits when the decor refuses the press', () => {
    placer.nearestHitDistance.mockReturnValue(3);
    decorDrag.press.mockReturnValue(false);
    down({ x: 300, y: 300, t: 1000 });
    expect(gestures.isOrbiting()).toBe(true);
  });
});

describe('swan menu', () => {
  const menu = () => document.getElementById('swanMenu');

  it('opens beside a towel stack press, clamped to the window, and makes that swan', () => {
    placer.nearestHitDistance.mockReturnValue(5);
    vanityWall.hitTowelStack.mockReturnValue({ distance: 5.04, index: 2 });
    down({ x: 1250, y: 790, t: 1000 });
    expect(menu().classList.contains('hidden')).toBe(false);
    expect([menu().style.left, menu().style.top]).toEqual(['1110px', '740px']);
    expect(decorDrag.press).not.toHaveBeenCalled();
    document.getElementById('swanMake').click();
    expect(vanityWall.makeSwan).toHaveBeenCalledWith(2);
    expect(menu().classList.contains('hidden')).toBe(true);
    document.getElementById('swanMake').click();
    expect(vanityWall.makeSwan).toHaveBeenCalledTimes(1);
  });

  it('closes on any press on the scene', () => {
    menu().classList.remove('hidden');
    down({ x: 300, y: 300, t: 1000 });
    expect(menu().classList.contains('hidden')).toBe(true);
  });
});

describe('wheel and double-click', () => {
  const wheel = (init) => {
    const event = new WheelEvent('wheel', { bubbles: true, cancelable: true, ...init });
    canvas.dispatchEvent(event);
    return event;
  };

  it('zooms unless a knob takes the wheel, and always keeps the page still', () => {
    const zoomed = wheel({ deltaY: 100, clientX: 10, clientY: 10 });
    expect(rig.zoomTarget).toBeCloseTo(Math.exp(0.18), 12);
    expect(zoomed.defaultPrevented).toBe(true);
    podGestures.handleWheel.mockReturnValue(true);
    const taken = wheel({ deltaY: 100, clientX: 10, clientY: 10 });
    expect(rig.zoomTarget).toBeCloseTo(Math.exp(0.18), 12);
    expect(taken.defaultPrevented).toBe(true);
  });

  it('ignores a double-click within 1.2 s of a touch press', () => {
    down(touch({ x: 300, y: 300, t: 1000 }));
    clock += 1100;
    canvas.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    expect(placer.toggleLyingAt).not.toHaveBeenCalled();
    clock += 200;
    canvas.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    expect(placer.toggleLyingAt).toHaveBeenCalledTimes(1);
  });
});
