// Where the metered build hooks its meter into the start-up: `vite build --mode meter` puts
// measure/meterHook.js in this file's place. The shipped page measures nothing, so each
// call here does nothing.
export const meterHook = {
  /** First thing in the script. */
  scriptStarted() {},
  /** The renderer and the scene are built ({ renderer, camera, rendererProfile, scene }). */
  sceneBuilt() {},
  /** After each processed frame's draw, with the level policy. */
  frameDrawn() {},
};
