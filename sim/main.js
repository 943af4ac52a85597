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
import { wireHud } from '../page/hud.js';
import { ControlPods } from '../props/ControlPods.js';
import { DecorPlacer } from '../props/DecorPlacer.js';
import { buildCandles } from '../props/candles.js';
import { buildVanityWall } from '../props/vanityWall.js';
import { BubblePool } from '../scene/BubblePool.js';
import { NightDome } from '../scene/NightDome.js';
import { PuddleFilm } from '../scene/PuddleFilm.js';
import { SteamWisps } from '../scene/SteamWisps.js';
import { WaterSurface } from '../scene/WaterSurface.js';
import { TUB_RADIUS, WATER_BASE_Y, WATER_DEPTH } from '../scene/constants.js';
import { buildJetGlowDecals } from '../scene/jetGlowDecals.js';
import { buildRoom } from '../scene/room.js';
import { buildTub } from '../scene/tub.js';
import { SoundEngine } from '../sound/SoundEngine.js';
import { frameDrawn } from './benchProbe.js';
import { InputRouter } from './InputRouter.js';
import { QualityManager } from './QualityManager.js';
import {
  createCameraRig,
  nightFade,
  placeCamera,
  smoothCamera,
  stepCameraInertia,
} from './cameraRig.js';
import { FrameClock, createFrameTiming, takeFrame } from './frameTiming.js';
import { applyHeatLights, applyPartyLights, createLights } from './lights.js';
import { qualityTiers } from './quality.js';
import { createCamera, createComposer, createRenderer, createScene } from './renderSetup.js';
import { createTubState } from './tubState.js';

// Where the first five candles and the two benches stand in a portrait window,
// all on the camera's side of the tub.
const portraitCandleSpots = [
  [-1.2, 2.8],
  [-0.4, 3],
  [0.4, 3],
  [1.2, 2.8],
  [2, 2.5],
];
const portraitBenchSpots = [
  [-1.85, 2.6],
  [2.45, 2.35],
];
const BURST_SECONDS = 2.6;
const BURST_CHANCE = 0.35;
const JET_SPOT_LIFT = 0.012;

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

// 6. Scene objects, in their fixed order
const tub = buildTub();
scene.add(tub.group);
const water = new WaterSurface(TUB_RADIUS + 0.06, WATER_BASE_Y, WATER_DEPTH);
water.mesh.renderOrder = 1;
scene.add(water.mesh);
const jetGlowDecals = buildJetGlowDecals(tub.jets);
scene.add(jetGlowDecals);
const bubbles = new BubblePool(0.16);
bubbles.onPopped(() => {
  state.bubblesPopped += 1;
});
scene.add(bubbles.mesh);
const steam = new SteamWisps(TUB_RADIUS - 0.3);
steam.addTo(scene);
const pods = new ControlPods(state, sound);
scene.add(pods.group);
const candles = buildCandles(scene);
const vanityWall = buildVanityWall(scene);
const room = buildRoom(scene);
const puddleFilm = new PuddleFilm(scene, room.puddleParams);
const nightDome = new NightDome(scene);
const placer = new DecorPlacer(decorEntries(), camera);
placer.setPlacementTargets([
  room.floor,
  tub.group,
  water.mesh,
  ...room.movables,
  ...candles.movables,
  ...pods.getPlacementTargets(),
  ...vanityWall.placementMeshes,
  ...vanityWall.shelfMovables,
]);

/** The draggable decor: benches may go onto other surfaces, puddles stay on the floor. */
function decorEntries() {
  const entries = room.movables.map((obj, i) => ({ obj, floorOnly: i >= room.benches.length }));
  for (const obj of candles.movables) entries.push({ obj, floorOnly: false });
  for (const obj of vanityWall.shelfMovables) entries.push({ obj, floorOnly: false });
  return entries;
}

/** Moves one decor object to (x, z) and settles it there, when the placer knows it. */
function placeDecor(obj, x, z) {
  const index = placer.items.findIndex((item) => item.obj === obj);
  if (index >= 0) placer.placeItemAt(index, x, z);
}

/** Brings candles and benches in front of the tub, where a tall window still shows them. */
function placePortrait() {
  scene.updateMatrixWorld(true);
  candles.candles.forEach((candle, k) => {
    const spot = portraitCandleSpots[k];
    if (spot) placeDecor(candle, spot[0], spot[1]);
    else placeDecor(candle, candle.position.x, candle.position.z);
  });
  room.benches.forEach((bench, k) => {
    const spot = portraitBenchSpots[k % portraitBenchSpots.length];
    placeDecor(bench, spot[0], spot[1]);
  });
}

// 7. Portrait arrangement
if (window.innerHeight > window.innerWidth) placePortrait();

// The quality manager arrives at step 11; input and overlay reach it through these.
function cycleQuality() {
  quality.cycleQuality();
}
function updateFxaaResolution() {
  quality.updateFxaaResolution();
}
function onSetQuality(level) {
  quality.onSetQuality(level);
}

/** VICTORY: fanfare and a burst now, more bursts from the frame loop for a while. */
function onVictory() {
  sound.resume();
  sound.fanfare();
  state.burstUntil = frameClock.elapsedTime + BURST_SECONDS;
  bubbles.burst(water.surfaceY, tub.innerCenter);
}

function onToggleMute() {
  sound.resume();
  sound.setMuted(!sound.muted);
  return sound.muted;
}

// 8. Input routing, camera layout, canvas handlers
const input = new InputRouter({
  renderer,
  composer,
  camera,
  cameraRig,
  zoomLight: lights.zoomLight,
  sound,
  pods,
  placer,
  vanityWall,
  cycleQuality,
  updateFxaaResolution,
  placePortrait,
});
input.start();

// 9. Overlay
input.hud = wireHud(state, pageStartTime, sound, { onVictory, onToggleMute, onSetQuality });

// 10. Resize
input.listenForResize();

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
  targets: { water, bubbles, candles, vanity: vanityWall },
  getModeTag: () => document.getElementById('modeTag'),
});
quality.start();

/** One display frame: throttle, advance everything with one capped step, draw. */
function frame() {
  // 1–3. Throttle before any work; a skipped frame costs one clock read.
  const raw = Math.min(frameClock.getDelta(), 1);
  const dt = takeFrame(frameTiming, raw);
  if (dt < 0) return;
  // 4–5.
  const time = frameClock.elapsedTime;
  const turbulence = Math.min(1, 0.75 * state.jets + 0.25 * state.bubbles);
  // 6. A moved decor item needs its shadow redrawn in this frame's render.
  if (placer.consumeShadowDirty()) renderer.shadowMap.needsUpdate = true;
  // 7. Water level and shading.
  water.setLevel(state.drain);
  water.update(time, turbulence, state.heat);
  const surfaceY = water.surfaceY;
  // 8. Bubbles; 9. steam.
  bubbles.update(dt, time, state, surfaceY, tub.jets);
  steam.update(dt, time, state.heat, surfaceY);
  // 10. Heat-dependent lights; 11. party lights.
  applyHeatLights(lights, state.heat);
  applyPartyLights(lights, state.lights, time);
  // 12. VICTORY bursts while the window lasts.
  if (state.burstUntil > time && Math.random() < BURST_CHANCE) {
    bubbles.burst(surfaceY, tub.innerCenter);
  }
  // 13. Sound ambience; 14. joystick easing; 15. candles; 16. puddles; 17. decor support.
  sound.ambience(time, dt, state.bubbles, state.jets);
  pods.update(dt);
  candles.update(time, surfaceY, water.tubRadius);
  puddleFilm.sync(room.puddles, time);
  placer.updateSupport(dt, time);
  // 18. Night fade, from the zoom the previous frame left.
  const fade = nightFade(cameraRig.zoom, quality.qualityLevel);
  nightDome.setFadeTarget(fade);
  nightDome.update(dt, time);
  water.setOrbFade(fade);
  water.setOrbPositions(nightDome.orbPositions);
  // 19. Dark jet spots ride just above the water.
  jetGlowDecals.position.y = surfaceY + JET_SPOT_LIFT;
  // 20. Frame-rate sample with the frame's own capped delta.
  quality.sample(raw);
  // 21. Camera inertia, unless a pointer is orbiting; 22. smoothing; 23. placement.
  if (!input.isOrbiting()) stepCameraInertia(cameraRig, dt);
  smoothCamera(cameraRig, dt);
  placeCamera(cameraRig, camera, lookTarget);
  // 24. Draw: directly at the lowest tier, otherwise through the post-processing chain.
  if (quality.appliedTier === 3) renderer.render(scene, camera);
  else composer.render(dt);
  if (import.meta.env.MODE === 'bench') frameDrawn();
}

// 12. Animation loop
renderer.setAnimationLoop(frame);
