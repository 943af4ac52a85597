// Where the bench build hooks its meter into the start-up: `vite build --mode bench` puts
// measure/benchHook.js in this file's place. The shipped page measures nothing, so each
// call here does nothing.
export const benchHook = {
  /** First thing in the script. */
  scriptStarted() {},
  /** The renderer and the scene are built ({ renderer, camera, rendererProfile, scene }). */
  sceneBuilt() {},
  /** After each processed frame's draw, with the level policy. */
  frameDrawn() {},
};
