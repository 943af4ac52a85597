import {
  ACESFilmicToneMapping,
  Color,
  Fog,
  PCFSoftShadowMap,
  PerspectiveCamera,
  PMREMGenerator,
  Scene,
  Vector2,
  WebGLRenderer,
} from 'three';
import { RoomEnvironment } from 'three/addons/environments/RoomEnvironment.js';
import { EffectComposer } from 'three/addons/postprocessing/EffectComposer.js';
import { OutputPass } from 'three/addons/postprocessing/OutputPass.js';
import { RenderPass } from 'three/addons/postprocessing/RenderPass.js';
import { ShaderPass } from 'three/addons/postprocessing/ShaderPass.js';
import { UnrealBloomPass } from 'three/addons/postprocessing/UnrealBloomPass.js';
import { FXAAShader } from 'three/addons/shaders/FXAAShader.js';
import { LANDSCAPE } from '../input/cameraRig.js';

// The page's own background colour, so the scene fades into it.
const BACKDROP = 0x0d1117;

/**
 * The WebGL renderer at the window's size. The pixel ratio and whether shadows
 * are on come from the quality tier; the shadow map is drawn only on request,
 * and one request is pending from the start. A software rasteriser gets no
 * antialiasing, which would multiply its per-pixel work and can only be chosen here.
 * Throws where WebGL is unavailable.
 */
export function createRenderer(width, height, { software = false } = {}) {
  const renderer = new WebGLRenderer({
    antialias: !software,
    powerPreference: 'high-performance',
  });
  renderer.info.autoReset = false;
  renderer.setSize(width, height);
  renderer.toneMapping = ACESFilmicToneMapping;
  renderer.toneMappingExposure = 1.12;
  // three.js falls back to PCFShadowMap (with a warning) at the first shadow render.
  renderer.shadowMap.type = PCFSoftShadowMap;
  renderer.shadowMap.autoUpdate = false;
  renderer.shadowMap.needsUpdate = true;
  return renderer;
}

/**
 * The scene: flat backdrop, linear fog and, with `environment`, a soft room environment for
 * reflections. A software rasteriser starts at a picture without reflections, and the
 * World makes the environment only once a richer tier needs it.
 */
export function createScene(renderer, { environment = true } = {}) {
  const scene = new Scene();
  scene.background = new Color(BACKDROP);
  scene.fog = new Fog(BACKDROP, 9, 22);
  scene.environment = environment ? createEnvironment(renderer) : null;
  scene.environmentIntensity = 0.22;
  return scene;
}

/**
 * The room's environment texture for reflections, at three.js's own size (256 texels a face;
 * it makes none smaller); prefiltering it compiles and draws. A software rasteriser makes
 * it only once a tier above the floor needs it.
 */
export function createEnvironment(renderer) {
  const pmrem = new PMREMGenerator(renderer);
  const texture = pmrem.fromScene(new RoomEnvironment(), 0.04, 0.1, 100).texture;
  pmrem.dispose();
  return texture;
}

/** The camera, with the wide window's field of view until the layout says otherwise. */
export function createCamera(aspect) {
  return new PerspectiveCamera(LANDSCAPE.fov, aspect, 0.1, 60);
}

/** Render, bloom, FXAA and output passes; which of bloom and FXAA run is the tier's call. */
export function createComposer(renderer, scene, camera, width, height) {
  const composer = new EffectComposer(renderer);
  composer.addPass(new RenderPass(scene, camera));
  const bloomPass = new UnrealBloomPass(new Vector2(width, height), 0.22, 0.65, 0.9);
  composer.addPass(bloomPass);
  const fxaaPass = new ShaderPass(FXAAShader);
  composer.addPass(fxaaPass);
  composer.addPass(new OutputPass());
  return { composer, bloomPass, fxaaPass };
}
