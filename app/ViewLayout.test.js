import { PerspectiveCamera } from 'three';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ViewLayout } from './ViewLayout.js';
import { createCameraRig } from '../input/cameraRig.js';

let win;
let deps;

function resize(width, height) {
  win.innerWidth = width;
  win.innerHeight = height;
  win.listeners.resize();
}

function start(width, height) {
  win = {
    innerWidth: width,
    innerHeight: height,
    listeners: {},
    addEventListener(type, fn) {
      this.listeners[type] = fn;
    },
  };
  deps = {
    window: win,
    renderer: { setSize: vi.fn() },
    composer: { setSize: vi.fn() },
    camera: new PerspectiveCamera(42, 1.6, 0.1, 100),
    cameraRig: createCameraRig(),
    world: { pods: { setLayout: vi.fn() }, placePortrait: vi.fn() },
    quality: { updateFxaaResolution: vi.fn() },
    hud: { fitToWindow: vi.fn() },
    swanMenu: { close: vi.fn() },
  };
  new ViewLayout(deps).start();
}

beforeEach(() => start(1280, 800));

describe('ViewLayout', () => {
  it('switches camera and pods on resize and arranges the decor only on turning portrait', () => {
    resize(600, 1000);
    expect(deps.camera.fov).toBe(52);
    expect(deps.camera.aspect).toBeCloseTo(0.6, 12);
    expect([deps.cameraRig.baseDistance, deps.cameraRig.baseHeight]).toEqual([10.4, 7.4]);
    expect(deps.world.pods.setLayout).toHaveBeenLastCalledWith(true);
    expect(deps.renderer.setSize).toHaveBeenLastCalledWith(600, 1000);
    expect(deps.composer.setSize).toHaveBeenLastCalledWith(600, 1000);
    expect(deps.quality.updateFxaaResolution).toHaveBeenCalled();
    resize(620, 1000);
    resize(1280, 800);
    expect(deps.camera.fov).toBe(42);
    expect(deps.world.pods.setLayout).toHaveBeenLastCalledWith(false);
    expect(deps.world.placePortrait).toHaveBeenCalledTimes(1);
  });

  it('leaves a portrait start to the start-up arrangement', () => {
    start(600, 1000);
    expect(deps.camera.fov).toBe(52);
    expect(deps.world.placePortrait).not.toHaveBeenCalled();
  });

  it('lets the overlay fit itself and closes the swan menu on every resize', () => {
    resize(1000, 800);
    resize(700, 800);
    expect(deps.hud.fitToWindow).toHaveBeenCalledTimes(2);
    expect(deps.swanMenu.close).toHaveBeenCalledTimes(2);
  });
});
