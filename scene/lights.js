import { AmbientLight, DirectionalLight, HemisphereLight, PointLight } from 'three';

// The party lights only switch on above this LIGHTS value.
const PARTY_THRESHOLD = 0.05;

function pointLight(color, intensity, distance, x, y, z) {
  const light = new PointLight(color, intensity, distance, 2);
  light.position.set(x, y, z);
  return light;
}

/**
 * The nine lights, added to the scene in their fixed order. Only the key light
 * casts shadows; its target stays at the origin.
 */
export function createLights(scene) {
  const keyLight = new DirectionalLight(0xffd9a8, 2.4);
  keyLight.position.set(3.5, 6.5, 4.5);
  keyLight.target.position.set(0, 0, 0);
  keyLight.castShadow = true;
  keyLight.shadow.mapSize.set(1024, 1024);
  const shadowCamera = keyLight.shadow.camera;
  shadowCamera.left = -5;
  shadowCamera.right = 5;
  shadowCamera.top = 5;
  shadowCamera.bottom = -5;
  shadowCamera.near = 1;
  shadowCamera.far = 18;
  shadowCamera.updateProjectionMatrix();
  keyLight.shadow.normalBias = 0.03;
  keyLight.shadow.bias = -0.0004;
  scene.add(keyLight, keyLight.target);

  const warmLight = pointLight(0xffc080, 40, 0, 0.4, 4.4, 2.6);
  const amberLight = pointLight(0xff9a4d, 1.5, 9, -2.4, 1.3, 1.3);
  const coolLight = pointLight(0x5a7cff, 18, 0, -4, 2.4, 2.5);
  const rimLight = pointLight(0x89f0ff, 20, 0, 6, 3.6, -4.2);
  const ambientLight = new AmbientLight(0x39415a, 1.15);
  const zoomLight = new HemisphereLight(0x5a6a80, 0x2a1c10, 0);
  scene.add(warmLight, amberLight, coolLight, rimLight, ambientLight, zoomLight);

  const partyLightA = pointLight(0xff4477, 0, 0, -2.6, 3.2, 0.5);
  const partyLightB = pointLight(0x44ffcc, 0, 0, 2.6, 3.2, -1.2);
  scene.add(partyLightA, partyLightB);

  return {
    keyLight,
    warmLight,
    amberLight,
    coolLight,
    rimLight,
    ambientLight,
    zoomLight,
    partyLightA,
    partyLightB,
  };
}

/**
 * The lights a software rasteriser's floor goes without: the faint fills, the zoom's sky
 * light and the second party light (the first still cycles the hues). Hidden lights drop
 * out of every lit shader, which is where such a renderer spends its time.
 */
export function setFloorLights(lights, on) {
  lights.amberLight.visible = !on;
  lights.rimLight.visible = !on;
  lights.zoomLight.visible = !on;
  lights.partyLightB.visible = !on;
}

/** Hotter water: a dimmer warm lamp, key light and cool fill. */
export function applyHeatLights(lights, heat) {
  lights.warmLight.intensity = 40 - 12 * heat;
  lights.keyLight.intensity = 2.4 - 0.5 * heat;
  lights.coolLight.intensity = 18 - 6 * heat;
}

function fract(x) {
  return x - Math.floor(x);
}

/**
 * LIGHTS above the threshold cycles the two party lights through the hues and
 * flickers them; at or below it they go dark and keep their last colours.
 */
export function applyPartyLights(lights, lightsValue, time) {
  const a = lights.partyLightA;
  const b = lights.partyLightB;
  if (lightsValue <= PARTY_THRESHOLD) {
    a.intensity = 0;
    b.intensity = 0;
    return;
  }
  const hue = fract(time * 0.18 * (0.3 + lightsValue));
  a.color.setHSL(hue, 0.85, 0.55);
  b.color.setHSL(fract(hue + 0.4), 0.85, 0.55);
  const flicker = 0.7 + 0.3 * Math.sin(time * 4 * lightsValue);
  a.intensity = lightsValue * 60 * flicker;
  b.intensity = lightsValue * 55 * flicker;
}
