// Compiles the shader programs a tier needs before its first frame, a few draws at a time,
// into a small target of its own: the canvas keeps showing the last picture meanwhile, and
// the page answers between steps. A software rasteriser builds a shader's machine code at
// its first draw, not at link time, so each program is drawn once, not merely linked.
import { HalfFloatType, SRGBColorSpace, WebGLRenderTarget } from 'three';

// The cost of a warm-up draw is the compiling, not the pixels.
const SCRATCH_WIDTH = 64;
const SCRATCH_HEIGHT = 40;

function isDrawable(object) {
  return Boolean(object.material) && (object.isMesh || object.isSprite || object.isPoints);
}

/** A target whose draws pick the programs the next real frame picks. */
function scratchTarget(toScreen) {
  if (!toScreen)
    return new WebGLRenderTarget(SCRATCH_WIDTH, SCRATCH_HEIGHT, { type: HalfFloatType });
  const target = new WebGLRenderTarget(SCRATCH_WIDTH, SCRATCH_HEIGHT);
  // three.js tone-maps and encodes sRGB only for the canvas or an XR target; marked so,
  // this target gets the canvas's programs, in the canvas's 8-bit format.
  target.isXRRenderTarget = true;
  target.texture.colorSpace = SRGBColorSpace;
  return target;
}

export class ProgramWarmup {
  /**
   * @param renderer WebGLRenderer
   * @param scene    the scene whose lights and objects the next frame draws
   * @param camera   the camera it is drawn from
   * @param nowMs    milliseconds clock
   */
  constructor({ renderer, scene, camera, nowMs = () => performance.now() }) {
    this.renderer = renderer;
    this.scene = scene;
    this.camera = camera;
    this.nowMs = nowMs;
    this.drawables = [];
    this.shown = [];
    this.cursor = 0;
    this.target = null;
  }

  get done() {
    return this.cursor >= this.drawables.length;
  }

  /** Share of the scene's objects drawn once so far, 0 to 1. */
  get progress() {
    return this.drawables.length === 0 ? 1 : this.cursor / this.drawables.length;
  }

  /**
   * Starts over for the state the scene is in now (lights, shadows, materials).
   * @param toScreen whether the next frames draw straight to the canvas or through the composer
   */
  start(toScreen) {
    this.#releaseTarget();
    this.drawables.length = 0;
    this.scene.traverse((object) => {
      if (isDrawable(object)) this.drawables.push(object);
    });
    this.shown.length = this.drawables.length;
    this.cursor = 0;
    this.target = scratchTarget(toScreen);
  }

  /**
   * Draws objects one at a time, each alone, until `budgetMs` has passed (at least one).
   * Objects hidden now stay hidden and are skipped. Answers whether the warm-up is done.
   */
  step(budgetMs) {
    if (this.done) return true;
    const { renderer, drawables, shown } = this;
    const startMs = this.nowMs();
    const previousTarget = renderer.getRenderTarget();
    for (let i = 0; i < drawables.length; i++) {
      shown[i] = drawables[i].visible;
      drawables[i].visible = false;
    }
    renderer.setRenderTarget(this.target);
    do {
      const object = drawables[this.cursor];
      if (shown[this.cursor] && this.#shownInScene(object)) this.#drawAlone(object);
      this.cursor += 1;
    } while (!this.done && this.nowMs() - startMs < budgetMs);
    renderer.setRenderTarget(previousTarget);
    for (let i = 0; i < drawables.length; i++) drawables[i].visible = shown[i];
    // The shadow map holds only the last object drawn alone: the next real frame redraws it.
    renderer.shadowMap.needsUpdate = true;
    if (this.done) this.#releaseTarget();
    return this.done;
  }

  /** Whether every group above the object is visible (its own flag is lowered meanwhile). */
  #shownInScene(object) {
    for (let parent = object.parent; parent; parent = parent.parent) {
      if (!parent.visible) return false;
    }
    return true;
  }

  #drawAlone(object) {
    const culled = object.frustumCulled;
    // Out of view now, perhaps in view after an orbit: compiled all the same.
    object.frustumCulled = false;
    object.visible = true;
    // With shadows on, the object's own shadow pass is compiled too, and its receiving
    // shader samples a real shadow map: a draw without one is refused and builds nothing.
    this.renderer.shadowMap.needsUpdate = true;
    this.renderer.render(this.scene, this.camera);
    object.visible = false;
    object.frustumCulled = culled;
  }

  #releaseTarget() {
    if (this.target) this.target.dispose();
    this.target = null;
  }
}
