// QUENTORA start-up: builds everything once, top to bottom, and owns every
// long-lived handle. Nothing is torn down; nothing is drawn before the loop starts.
//
// Start-up order:
//   1. TubState and SoundEngine; pageStartTime
//   2. renderer (canvas into #stage, no context menu) — throws without WebGL, which ends start-up here
//   3. scene with backdrop, fog and environment; camera
//   4. composer: render, bloom, FXAA and output passes
//   5. the nine lights
//   6. scene objects: tub, water, jet glow decals, bubbles, steam, pods, candles,
//      vanity wall, room, puddle film, night dome, decor placer with its targets
//   7. portrait arrangement when the window is taller than wide
//   8. input state, camera layout and canvas handlers
//   9. overlay wiring with its three callbacks
//  10. window resize handler
//  11. frame clock, stored quality level, first tier
//  12. the renderer's animation loop with the frame operation
import { Vector3 } from 'three';
import { createCameraRig, placeCamera, smoothCamera, stepCameraInertia } from './cameraRig.js';
import { FrameClock, createFrameTiming, takeFrame } from './frameTiming.js';
import { applyHeatLights, applyPartyLights, createLights } from './lights.js';
import { QualityManager } from './QualityManager.js';
import { qualityTiers } from './quality.js';
import { createCamera, createComposer, createRenderer, createScene } from './renderSetup.js';
import { createTubState } from './tubState.js';
import { SoundEngine } from '../sound/SoundEngine.js';

/** Local storage, or null where the page may not use it. */
function pageStorage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

// 1. Shared state and sound (no audio starts before a user gesture)
const state = createTubState();
const sound = new SoundEngine();
const pageStartTime = performance.now() / 1000;

// 2. Renderer
const renderer = createRenderer(window.innerWidth, window.innerHeight);
const canvas = renderer.domElement;
document.getElementById('stage').appendChild(canvas);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

// 3. Scene and camera
const scene = createScene(renderer);
const camera = createCamera(window.innerWidth / window.innerHeight);
const lookTarget = new Vector3(0.2, 0.5, 0);
const cameraRig = createCameraRig();

// 4. Post-processing
const { composer, bloomPass, fxaaPass } = createComposer(
  renderer,
  scene,
  camera,
  window.innerWidth,
  window.innerHeight,
);

// 5. Lights
const lights = createLights(scene);

// 11. Frame clock, stored level, first tier
const frameClock = new FrameClock();
const frameTiming = createFrameTiming();
const quality = new QualityManager({
  renderer,
  composer,
  bloomPass,
  fxaaPass,
  scene,
  timing: frameTiming,
  tiers: qualityTiers(window.devicePixelRatio || 1),
  view: window,
  storage: pageStorage(),
  clock: frameClock,
  targets: {},
  getModeTag: () => document.getElementById('modeTag'),
});
quality.start();

/** One display frame: throttle, advance everything with one capped step, draw. */
function frame() {
  // 1–3. Throttle before any work; a skipped frame costs one clock read.
  const raw = Math.min(frameClock.getDelta(), 1);
  const dt = takeFrame(frameTiming, raw);
  if (dt < 0) return;
  // 4.
  const time = frameClock.elapsedTime;
  // 10. Heat-dependent lights; 11. party lights.
  applyHeatLights(lights, state.heat);
  applyPartyLights(lights, state.lights, time);
  // 13. Sound ambience.
  sound.ambience(time, dt, state.bubbles, state.jets);
  // 20. Frame-rate sample with the frame's own capped delta.
  quality.sample(raw);
  // 21. Camera inertia; 22. smoothing; 23. placement.
  stepCameraInertia(cameraRig, dt);
  smoothCamera(cameraRig, dt);
  placeCamera(cameraRig, camera, lookTarget);
  // 24. Draw: directly at the lowest tier, otherwise through the post-processing chain.
  if (quality.appliedTier === 3) renderer.render(scene, camera);
  else composer.render(dt);
}

// 12. Animation loop
renderer.setAnimationLoop(frame);
