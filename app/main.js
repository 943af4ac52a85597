// QUENTORA start-up: builds everything once, top to bottom, and owns every long-lived
// handle. Nothing is drawn before the loop starts; the scene is freed when the page goes.
import '../page/style.css';
import { Readout } from '../page/Readout.js';
import { SwanMenu } from '../page/SwanMenu.js';
import { wireHud } from '../page/Hud.js';
import { LoadingView } from '../page/LoadingView.js';
import { showStorageNote } from '../page/storageNote.js';
import { SoundEngine } from '../sound/SoundEngine.js';
import { ContextLoss } from '../renderer/ContextLoss.js';
import { GamepadInput } from '../input/GamepadInput.js';
import { DecorDrag } from '../input/DecorDrag.js';
import { InputRouter } from '../input/InputRouter.js';
import { KeyboardInput } from '../input/KeyboardInput.js';
import { PodGestures } from '../input/PodGestures.js';
import { PointerGestures } from '../input/PointerGestures.js';
import { OverlayFirst } from './OverlayFirst.js';
import { DrawGate } from './DrawGate.js';
import { ProgramWarmup } from '../quality/ProgramWarmup.js';
import { QualityManager } from '../quality/QualityManager.js';
import { TierApplier } from '../quality/TierApplier.js';
import { Tub } from '../state/Tub.js';
import { meterHook } from './meterHook.js';
import { ViewLayout } from './ViewLayout.js';
import { World } from './World.js';
import {
  LOOK_TARGET,
  createCameraRig,
  isPortrait,
  nightFade,
  placeCamera,
  smoothCamera,
  stepCameraInertia,
  zoomLightIntensity,
} from '../input/cameraRig.js';
import { FrameClock, createFrameTiming, takeFrame } from './frameTiming.js';
import { qualityTiers } from '../quality/qualityRules.js';
import { probeRenderer } from '../renderer/probeRenderer.js';
import {
  createCamera,
  createComposer,
  createEnvironment,
  createRenderer,
  createScene,
} from '../renderer/renderSetup.js';

/** The window's local storage, or null where the page may not use it. */
function pageStorage(window) {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/**
 * Starts QUENTORA in `window`, drawing into `document`'s stage; answers the tub, the World
 * and the quality levels it built, which the frames then steer.
 */
export function start(window, document) {
  meterHook.scriptStarted();

  // The indicator shows until the first picture, filling as its programs are compiled.
  const loading = new LoadingView(document);

  // Shared state and sound (no audio starts before a user gesture).
  const sound = new SoundEngine();
  // Its soak begins with the first drawn frame, not with the script.
  const tub = new Tub(sound);

  // What draws the page, known before the renderer is made: a software rasteriser gets the
  // plainest picture from the first frame on.
  const rendererProfile = probeRenderer(document, window.quentoraRenderer ?? null);

  // Renderer: throws without WebGL, which ends start-up here with the static overlay and
  // the page's notice in place of the loading indicator.
  let renderer;
  try {
    renderer = createRenderer(window.innerWidth, window.innerHeight, rendererProfile);
  } catch (error) {
    loading.showNoWebGL();
    throw error;
  }
  const canvas = renderer.domElement;
  document.getElementById('stage').appendChild(canvas);

  // Scene, camera, post-processing.
  // A software rasteriser starts without reflections, and spends nothing on them yet.
  const scene = createScene(renderer, { environment: !rendererProfile.software });
  const camera = createCamera(window.innerWidth / window.innerHeight);
  const cameraRig = createCameraRig();
  const { composer, bloomPass, fxaaPass } = createComposer(
    renderer,
    scene,
    camera,
    window.innerWidth,
    window.innerHeight,
  );

  // Lights and scene objects, in their fixed order; a tall window gets the portrait arrangement.
  const world = new World({
    scene,
    camera,
    tub,
    sound,
    shadowMap: renderer.shadowMap,
    makeEnvironment: () => createEnvironment(renderer),
  });
  if (isPortrait(window.innerWidth, window.innerHeight)) world.placePortrait();
  const { zoomLight } = world.lights;

  // Frame clock and quality levels, which the input and the overlay steer.
  const frameClock = new FrameClock();
  const frameTiming = createFrameTiming();
  const tiers = qualityTiers(window.devicePixelRatio || 1);
  const quality = new QualityManager({
    applier: new TierApplier({
      renderer,
      composer,
      bloomPass,
      fxaaPass,
      scene,
      world,
      warmup: new ProgramWarmup({ renderer, scene, camera }),
      view: window,
      timing: frameTiming,
      tiers,
      software: rendererProfile.software,
    }),
    tiers,
    storage: pageStorage(window),
    clock: frameClock,
    software: rendererProfile.software,
  });

  // Overlay: VICTORY, chip, hint, mute and console.
  const hud = wireHud(tub, quality, {
    onVictory() {
      sound.resume();
      sound.fanfare();
      world.celebrate(frameClock.elapsedSeconds);
    },
    onToggleMute() {
      sound.resume();
      sound.setMuted(!sound.muted);
      return sound.muted;
    },
    onSetQuality: quality.onSetQuality,
  });
  showStorageNote(document, window.quentoraStorage ?? null);
  // The chip (and, for a press, the mode tag) follows a level change from the press, not from
  // the next frame.
  quality.onLevelChange((level, flash) => {
    hud.update();
    if (flash) hud.flashModeTag(level);
  });
  // A press's change to the overlay is painted before the next (slow) drawn frame.
  const overlayFirst = new OverlayFirst(document, rendererProfile.software);
  overlayFirst.start();
  const swanMenu = new SwanMenu((towelIndex) => world.vanityWall.makeSwan(towelIndex), window);

  // Pointer input on the canvas: its gestures steer the camera, and the router hands what
  // the pointer touches to the pods, the decor, the mirror, the towels and the console. The
  // page never shows the browser's own menu.
  document.addEventListener('contextmenu', (event) => event.preventDefault());
  const router = new InputRouter({
    camera,
    sound,
    world,
    podGestures: new PodGestures(world.pods, tub),
    decorDrag: new DecorDrag(world.placer, camera),
    quality,
    hud,
    swanMenu,
    window,
  });
  const input = new PointerGestures({ canvas, cameraRig, router, window });
  input.connect();

  // Keys and gamepads steer through the tub too; a readout names what they change.
  const readout = new Readout(document.getElementById('readout'), window, overlayFirst.request);
  const keyboard = new KeyboardInput({ tub, hud, quality, swanMenu, readout, window });
  keyboard.connect();
  const gamepad = new GamepadInput({ tub, hud, quality, readout, navigator: window.navigator });
  gamepad.connect();

  // Layout and resizing.
  const layout = new ViewLayout({
    window,
    renderer,
    composer,
    camera,
    cameraRig,
    world,
    quality,
    hud,
    swanMenu,
  });
  layout.start();

  // A lost WebGL context pauses the drawing; its return brings the same scene back, its
  // programs compiled again before the first frame, as at the start.
  const contextLoss = new ContextLoss({
    canvas,
    renderer,
    scene,
    world,
    onRestored() {
      quality.contextRestored();
      renderer.setAnimationLoop(null);
      if (!document.hidden) startLoop();
    },
  });
  contextLoss.start();
  meterHook.sceneBuilt({ renderer, camera, rendererProfile, scene });

  // The first tier, from the stored level.
  quality.start();

  // A press's overlay change is painted first, before any drawing or compiling; a new tier's
  // programs are compiled behind the last picture, with their progress shown; only frames
  // that draw are judged.
  const drawGate = new DrawGate({ overlayFirst, contextLoss, quality, loading });

  let firstFrameDrawn = false;

  /** One display frame: throttle, advance everything with one capped step, draw. */
  function frame() {
    // Throttle before any work; a skipped frame costs one clock read.
    const raw = Math.min(frameClock.getDelta(), 1);
    // The last drawn frame's cost steers the software floor's pixel ratio.
    quality.noteDisplayFrame(raw);
    const dt = takeFrame(frameTiming, raw);
    if (dt < 0) return;
    const time = frameClock.elapsedSeconds;
    gamepad.poll(dt);
    // The zoom light and the night fade follow the zoom the previous frame left.
    zoomLight.intensity = zoomLightIntensity(cameraRig.zoom);
    world.update(dt, time, nightFade(cameraRig.zoom, quality.qualityLevel));
    hud.update();
    // The orbit coasts only while no pointer holds it.
    if (!input.isOrbiting()) stepCameraInertia(cameraRig, dt);
    smoothCamera(cameraRig, dt);
    placeCamera(cameraRig, camera, LOOK_TARGET);
    if (!drawGate.step(raw)) return;
    // Through the post-processing chain, or directly at the lowest tiers.
    if (quality.usesComposer) composer.render(dt);
    else renderer.render(scene, camera);
    meterHook.frameDrawn(quality);
    loading.drawn();
    if (!firstFrameDrawn) {
      firstFrameDrawn = true;
      // The soak begins with the first picture, not with the script.
      tub.startSoak(window.performance.now() / 1000);
    }
  }

  // A window without focus draws at most 15 frames a second, a hidden one none at all; time
  // stands still while hidden.
  window.addEventListener('blur', () => quality.setIdle(true));
  window.addEventListener('focus', () => quality.setIdle(false));
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      renderer.setAnimationLoop(null);
      frameClock.stop();
    } else {
      renderer.setAnimationLoop(frame);
    }
  });

  // Leaving the page (the window closing, a reload) hands the GPU's share back at once. A
  // page kept for coming back keeps its scene whole.
  window.addEventListener('pagehide', (event) => {
    if (event.persisted) return;
    renderer.setAnimationLoop(null);
    world.dispose();
    composer.dispose();
    renderer.dispose();
  });

  /**
   * Where the context compiles shaders in parallel, every one is compiled before the first
   * frame; the loop starts once they are ready, or at once should compiling ahead fail.
   * Elsewhere compiling ahead would gain nothing, and the first frame (or the warm-up on a
   * software rasteriser) compiles them. At the start and after a restored context alike.
   */
  function startLoop() {
    if (renderer.extensions.has('KHR_parallel_shader_compile')) {
      renderer
        .compileAsync(scene, camera)
        .catch(() => {})
        .then(() => renderer.setAnimationLoop(frame));
    } else {
      renderer.setAnimationLoop(frame);
    }
  }

  startLoop();

  return { tub, world, quality };
}
