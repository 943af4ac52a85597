// The pointer's gestures as a state machine: sequences of canvas and window events, with a
// router that takes or leaves each press, and the state, camera and hand-offs they end in.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TAKEN } from './InputRouter.js';
import { GESTURE, PointerGestures } from './PointerGestures.js';
import { createCameraRig } from './cameraRig.js';

let canvas;
let win;
let rig;
let router;
let gestures;
let timeMs;

function pointerEvent(type, { id = 1, x = 0, y = 0, kind = 'touch', buttons = 1 } = {}) {
  const event = new Event(type, { cancelable: true });
  timeMs += 100;
  const fields = {
    pointerId: id,
    clientX: x,
    clientY: y,
    pointerType: kind,
    buttons,
    timeStamp: timeMs,
  };
  for (const [name, value] of Object.entries(fields)) {
    Object.defineProperty(event, name, { value });
  }
  return event;
}

// Steps of a sequence; `take` makes the router take the next press.
const down =
  (id, x = 100 * id) =>
  () =>
    canvas.dispatchEvent(pointerEvent('pointerdown', { id, x, y: 300 }));
const move =
  (id, x, extra = {}) =>
  () =>
    canvas.dispatchEvent(pointerEvent('pointermove', { id, x, y: 300, ...extra }));
const up = (id) => () => canvas.dispatchEvent(pointerEvent('pointerup', { id, buttons: 0 }));
const upOffCanvas = (id) => () => win.dispatchEvent(pointerEvent('pointerup', { id, buttons: 0 }));
const take = (kind) => () => router.press.mockReturnValueOnce(TAKEN[kind]);
const blur = () => win.dispatchEvent(pointerEvent('blur'));
const disconnect = () => gestures.disconnect();

beforeEach(() => {
  timeMs = 1000;
  canvas = Object.assign(new EventTarget(), {
    style: { cursor: '' },
    setPointerCapture: vi.fn(),
    hasPointerCapture: vi.fn(() => true),
    releasePointerCapture: vi.fn(),
  });
  win = new EventTarget();
  rig = createCameraRig();
  router = {
    press: vi.fn(() => null),
    drag: vi.fn(),
    hover: vi.fn(() => 'default'),
    endDrag: vi.fn(),
    wheel: vi.fn(() => false),
    doubleClick: vi.fn(),
  };
  gestures = new PointerGestures({
    canvas,
    cameraRig: rig,
    router,
    window: win,
    nowMs: () => timeMs,
  });
  gestures.connect();
});

afterEach(() => gestures.disconnect());

describe('state', () => {
  it.each([
    // label, steps, state, orbiting, drags ended, cursor, pointers still pressed
    ['a free press orbits', [down(1)], GESTURE.ORBIT, true, 0, 'grabbing', 1],
    ['its release ends the orbit', [down(1), up(1)], GESTURE.NONE, false, 0, 'grab', 0],
    [
      'a release off the canvas ends it too',
      [down(1), upOffCanvas(1)],
      GESTURE.NONE,
      false,
      0,
      'grab',
      0,
    ],
    ['a second finger pinches', [down(1), down(2)], GESTURE.PINCH, true, 0, 'grabbing', 2],
    [
      'the pinch ends, the orbit waits no more',
      [down(1), down(2), up(2)],
      GESTURE.ORBIT,
      true,
      0,
      'grabbing',
      1,
    ],
    [
      'the orbiting finger lifts mid-pinch',
      [down(1), down(2), up(1)],
      GESTURE.NONE,
      false,
      0,
      'grab',
      1,
    ],
    [
      'three fingers, one lifts: still a pinch',
      [down(1), down(2), down(3), up(1)],
      GESTURE.PINCH,
      false,
      0,
      'grab',
      2,
    ],
    ['a target holds the press', [take('decor'), down(1)], GESTURE.DRAG, false, 0, 'grabbing', 1],
    [
      'a pod control holds it, cursor left',
      [take('control'), down(1)],
      GESTURE.DRAG,
      false,
      0,
      'grab',
      1,
    ],
    [
      'a held pointer is let go',
      [take('decor'), down(1), up(1)],
      GESTURE.NONE,
      false,
      1,
      'default',
      0,
    ],
    [
      'a press taken without a hold',
      [take('mirror'), down(1)],
      GESTURE.NONE,
      false,
      0,
      'grabbing',
      1,
    ],
    [
      'a drag beside an orbit',
      [down(1), take('control'), down(2)],
      GESTURE.DRAG,
      true,
      0,
      'grabbing',
      2,
    ],
    [
      'after the drag the orbit goes on',
      [down(1), take('control'), down(2), up(2)],
      GESTURE.ORBIT,
      true,
      1,
      'default',
      1,
    ],
    [
      'no pinch while a target holds a finger',
      [take('decor'), down(1), down(2)],
      GESTURE.DRAG,
      false,
      0,
      'grabbing',
      2,
    ],
    [
      'a pinch gives way to a drag',
      [down(1), down(2), take('decor'), down(3)],
      GESTURE.DRAG,
      true,
      0,
      'grabbing',
      3,
    ],
    ['the window loses focus', [down(1), down(2), blur], GESTURE.NONE, false, 0, 'grab', 0],
    [
      'focus lost during a drag',
      [take('decor'), down(1), blur],
      GESTURE.NONE,
      false,
      1,
      'default',
      0,
    ],
    [
      'disconnected during a drag',
      [take('decor'), down(1), disconnect],
      GESTURE.NONE,
      false,
      1,
      'default',
      0,
    ],
    [
      'a mouse moving with no button held',
      [down(1), move(1, 300, { kind: 'mouse', buttons: 0 })],
      GESTURE.NONE,
      false,
      0,
      'default',
      0,
    ],
  ])('%s', (_, steps, state, orbiting, dragsEnded, cursor, pressed) => {
    canvas.style.cursor = 'grab';
    for (const step of steps) step();
    expect(gestures.state).toBe(state);
    expect(gestures.isOrbiting()).toBe(orbiting);
    expect(router.endDrag).toHaveBeenCalledTimes(dragsEnded);
    expect(canvas.style.cursor).toBe(cursor);
    expect(gestures.pointers.size).toBe(pressed);
  });
});

describe('moves', () => {
  it.each([
    // label, steps before the move, the move, yaw changes, drag moves, hovers, zoom target
    ['the orbiting pointer turns the camera', [down(1)], move(1, 200), true, 0, 0, 1],
    ['a pinch zooms, the orbit waits', [down(1), down(2)], move(2, 400), false, 0, 0, 0.75],
    ['fingers closing in move the camera away', [down(1), down(2)], move(2, 133), false, 0, 0, 1.5],
    ['the held pointer drags its target', [take('decor'), down(1)], move(1, 200), false, 1, 0, 1],
    [
      'another finger during a drag does nothing',
      [down(1), take('control'), down(2)],
      move(1, 300),
      false,
      0,
      0,
      1,
    ],
    ['a pointer not pressed hovers', [], move(1, 200), false, 0, 1, 1],
    [
      'a finger a target took without a hold hovers',
      [down(1), take('mirror'), down(2)],
      move(2, 50),
      false,
      0,
      1,
      1,
    ],
  ])('%s', (_, steps, theMove, turns, drags, hovers, zoomTarget) => {
    for (const step of steps) step();
    theMove();
    expect(rig.yawTarget !== 0).toBe(turns);
    expect(router.drag).toHaveBeenCalledTimes(drags);
    expect(router.hover).toHaveBeenCalledTimes(hovers);
    expect(rig.zoomTarget).toBeCloseTo(zoomTarget, 12);
  });

  it('measures a resumed orbit from where it stood when the pinch began', () => {
    down(1)();
    move(1, 110)();
    const yaw = rig.yawTarget;
    down(2)();
    move(1, 500)();
    up(2)();
    move(1, 120)();
    expect(rig.yawTarget).toBeCloseTo(yaw - 10 * 0.006, 12);
  });

  it('leaves no inertia after a pinch, and caps a flick at 7', () => {
    down(1)();
    move(1, 900)();
    down(2)();
    up(1)();
    expect(rig.yawVelocity).toBe(0);
    up(2)();
    down(3)();
    move(3, 2000)();
    up(3)();
    expect(Math.hypot(rig.yawVelocity, rig.heightVelocity)).toBeCloseTo(7, 9);
  });
});

describe('wheel and double-click', () => {
  const wheel = (deltaY) => {
    const event = new Event('wheel', { cancelable: true });
    Object.assign(event, { deltaY, deltaMode: 0, ctrlKey: false });
    canvas.dispatchEvent(event);
    return event;
  };

  it('zooms within bounds unless a knob takes the notch, and never scrolls the page', () => {
    expect(wheel(100).defaultPrevented).toBe(true);
    expect(rig.zoomTarget).toBeCloseTo(Math.exp(0.18), 12);
    for (let i = 0; i < 10; i++) wheel(160);
    expect(rig.zoomTarget).toBe(1.5);
    router.wheel.mockReturnValueOnce(true);
    expect(wheel(-100).defaultPrevented).toBe(true);
    expect(rig.zoomTarget).toBe(1.5);
  });

  it('hands a double-click on unless a touch press came within 1.2 s', () => {
    down(1)();
    up(1)();
    canvas.dispatchEvent(new Event('dblclick'));
    expect(router.doubleClick).not.toHaveBeenCalled();
    timeMs += 1200;
    canvas.dispatchEvent(new Event('dblclick'));
    expect(router.doubleClick).toHaveBeenCalledTimes(1);
  });

  it('hears nothing once disconnected', () => {
    gestures.disconnect();
    down(1)();
    wheel(100);
    expect(router.press).not.toHaveBeenCalled();
    expect(rig.zoomTarget).toBe(1);
    expect(gestures.state).toBe(GESTURE.NONE);
  });
});
