// A lost WebGL context (a GPU reset, a driver update, the browser reclaiming contexts) and
// its return. While it is lost nothing can be drawn. On its return three.js starts a fresh
// GL state and uploads geometry, textures and shaders again as they are drawn, and render
// targets are set up again on first use; what lived only in GPU memory is made again
// here: the room's environment reflections and the shadow map. The programs are compiled
// again before the first frame, as at the start (`onRestored`).
import { createEnvironment } from './renderSetup.js';

/**
 * Processed frames after the return whose timing the frame-rate judgement skips: the first
 * draws upload the scene again, and the frame after them carries that stall.
 */
export const SETTLE_FRAMES = 3;

export class ContextLoss {
  /**
   * @param canvas          the renderer's canvas, which reports the loss and the return
   * @param renderer        WebGLRenderer: its shadow map is a new object after the return
   * @param scene           the scene whose environment texture is made again
   * @param world           the World, which asks the shadow map for redraws and may keep
   *                        the environment aside (`environment`)
   * @param makeEnvironment renderer → a new environment texture
   * @param onRestored      called once the scene is whole again, before any frame draws:
   *                        the page compiles its programs as at the start
   */
  constructor({
    canvas,
    renderer,
    scene,
    world,
    makeEnvironment = createEnvironment,
    settleFrames = SETTLE_FRAMES,
    onRestored = () => {},
  }) {
    this.canvas = canvas;
    this.renderer = renderer;
    this.scene = scene;
    this.world = world;
    this.makeEnvironment = makeEnvironment;
    this.settleFrames = settleFrames;
    this.onRestored = onRestored;
    this.lost = false;
    this.settleLeft = 0;
    this.handleLost = this.handleLost.bind(this);
    this.handleRestored = this.handleRestored.bind(this);
  }

  start() {
    this.canvas.addEventListener('webglcontextlost', this.handleLost);
    this.canvas.addEventListener('webglcontextrestored', this.handleRestored);
  }

  handleLost(event) {
    // Without this the browser never offers the context back.
    event.preventDefault();
    this.lost = true;
  }

  handleRestored() {
    const { renderer, world } = this;
    // three.js has rebuilt its state by now (its listener came first), shadow map included.
    world.shadowMap = renderer.shadowMap;
    renderer.shadowMap.needsUpdate = true;
    this.#remakeEnvironment();
    this.lost = false;
    this.settleLeft = this.settleFrames;
    this.onRestored();
  }

  #remakeEnvironment() {
    const { scene, world } = this;
    const gone = world.environment ?? scene.environment;
    if (!gone) return;
    const fresh = this.makeEnvironment(this.renderer);
    // The old texture is dropped, not disposed: its GL objects died with the old context.
    if (scene.environment === gone) scene.environment = fresh;
    if (world.environment === gone) world.environment = fresh;
  }

  /**
   * Spends one of the settling frames after a return on this drawn frame: true when it took
   * one (or the context is lost), so the frame's timing must not feed the judgement.
   */
  consumeSettleFrame() {
    if (this.lost) return true;
    if (this.settleLeft === 0) return false;
    this.settleLeft -= 1;
    return true;
  }
}
