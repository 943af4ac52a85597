// The camera as the page places it at rest in a landscape window, for tests that aim the
// pointer at the scene or work out where something shows on screen.
import { PerspectiveCamera } from 'three';
import { LANDSCAPE, LOOK_TARGET, createCameraRig, placeCamera } from '../../input/cameraRig.js';

/** A camera of the given aspect at the landscape rest pose, its matrices current. */
export function restCamera(aspect, far = 60) {
  const camera = new PerspectiveCamera(LANDSCAPE.fov, aspect, 0.1, far);
  placeCamera(createCameraRig(), camera, LOOK_TARGET);
  camera.updateMatrixWorld();
  return camera;
}
