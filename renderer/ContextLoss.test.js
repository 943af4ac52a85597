import { Texture } from 'three';
import { beforeEach, describe, expect, it } from 'vitest';
import { ContextLoss, SETTLE_FRAMES } from './ContextLoss.js';

let canvas;
let renderer;
let scene;
let world;
let made;
let loss;
/** What the page heard at each return: whether the scene was whole by then. */
let restored;

/** three.js's own restore: a new shadow map object with the settings carried over. */
function restoreRenderer() {
  renderer.shadowMap = { ...renderer.shadowMap, needsUpdate: false };
}

function loseContext() {
  const event = new Event('webglcontextlost', { cancelable: true });
  canvas.dispatchEvent(event);
  return event;
}

function restoreContext() {
  restoreRenderer();
  canvas.dispatchEvent(new Event('webglcontextrestored'));
}

/** Which of the next n processed frames the frame-rate judgement may see. */
function judged(n) {
  return Array.from({ length: n }, () => !loss.consumeSettleFrame());
}

beforeEach(() => {
  canvas = new EventTarget();
  const startUpEnvironment = new Texture();
  renderer = { shadowMap: { enabled: true, autoUpdate: false, needsUpdate: false } };
  scene = { environment: startUpEnvironment };
  world = { shadowMap: renderer.shadowMap, environment: startUpEnvironment };
  made = [];
  restored = [];
  loss = new ContextLoss({
    canvas,
    renderer,
    scene,
    world,
    makeEnvironment: (r) => {
      expect(r).toBe(renderer);
      made.push(new Texture());
      return made.at(-1);
    },
    onRestored: () =>
      restored.push({
        drawing: !loss.lost,
        shadowMap: world.shadowMap === renderer.shadowMap,
        environment: scene.environment === made.at(-1),
      }),
  });
  loss.start();
});

describe('ContextLoss', () => {
  it('keeps the context restorable and stops drawing and judging while it is lost', () => {
    expect(loss.lost).toBe(false);
    expect(judged(2)).toEqual([true, true]);
    const event = loseContext();
    expect(event.defaultPrevented).toBe(true);
    expect(loss.lost).toBe(true);
    expect(judged(5)).toEqual([false, false, false, false, false]);
  });

  it('on return draws again and skips the frames that carry the shader rebuild', () => {
    loseContext();
    restoreContext();
    expect(loss.lost).toBe(false);
    const expected = Array(SETTLE_FRAMES).fill(false).concat([true, true]);
    expect(judged(SETTLE_FRAMES + 2)).toEqual(expected);
  });

  it('hands the new shadow map to the world and has it redrawn', () => {
    loseContext();
    restoreContext();
    expect(world.shadowMap).toBe(renderer.shadowMap);
    expect(renderer.shadowMap.needsUpdate).toBe(true);
  });

  it.each([
    ['shown', true],
    ['set aside by the world', false],
  ])('makes the environment again when it is %s', (_name, shown) => {
    if (!shown) scene.environment = null;
    loseContext();
    restoreContext();
    expect(made).toHaveLength(1);
    expect(world.environment).toBe(made[0]);
    expect(scene.environment).toBe(shown ? made[0] : null);
  });

  it('tells the page once per return, with the scene whole again, so it compiles as at the start', () => {
    loseContext();
    expect(restored).toEqual([]);
    restoreContext();
    expect(restored).toEqual([{ drawing: true, shadowMap: true, environment: true }]);
  });

  it('makes no environment for a scene without one', () => {
    scene.environment = null;
    delete world.environment;
    loseContext();
    restoreContext();
    expect(made).toEqual([]);
    expect(scene.environment).toBe(null);
  });

  it('a second loss during the settling frames pauses again, and its return settles anew', () => {
    loseContext();
    restoreContext();
    judged(1);
    loseContext();
    expect(judged(1)).toEqual([false]);
    restoreContext();
    expect(judged(SETTLE_FRAMES)).toEqual(Array(SETTLE_FRAMES).fill(false));
    expect(judged(1)).toEqual([true]);
    expect(made).toHaveLength(2);
  });
});
