// Compiles the shader programs a tier needs before its first frame, a few draws at a time,
// into a small target of its own: the canvas keeps showing the last picture meanwhile, and
// the page answers between steps. A software rasteriser builds a shader's machine code at
// its first draw, not at link time, so each program is drawn once, not merely linked: by
// one object of each kind, as objects of one kind compile nothing for each other. It
// builds that code for the pixel format drawn into, too, and the canvas's format is one no
// target can have: so while the canvas holds no picture yet, the warm-up draws on the
// canvas itself, in a corner, and clears it after each step.
import { HalfFloatType, SRGBColorSpace, Vector4, WebGLRenderTarget } from 'three';

// The cost of a warm-up draw is the compiling, not the pixels.
const SCRATCH_WIDTH = 64;
const SCRATCH_HEIGHT = 40;
/**
 * A draw this quick compiled nothing (the shader caches held it): the next draw takes twice
 * as many objects, up to MAX_BATCH, which bounds the stall should they all be new.
 */
export const QUICK_DRAW_MS = 12;
export const MAX_BATCH = 8;

function isDrawable(object) {
  return Boolean(object.material) && (object.isMesh || object.isSprite || object.isPoints);
}

/**
 * What decides the programs (and the rasteriser's code) an object is drawn with: its
 * materials, the kind of object, its shadow flags and the vertex attributes it has.
 */
function drawKey(object) {
  const { material, geometry } = object;
  const materials = Array.isArray(material) ? material.map((m) => m.id).join(',') : material.id;
  const attributes = geometry ? Object.keys(geometry.attributes).join(',') : '';
  const morphs = geometry?.morphAttributes?.position?.length ?? 0;
  const shadows = `${object.castShadow}${object.receiveShadow}`;
  // an instanced or batched mesh keeps the type name "Mesh"
  const kind = `${object.type}${object.isInstancedMesh === true}${object.isBatchedMesh === true}`;
  return `${materials}|${kind}|${shadows}|${attributes}|${morphs}`;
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
    this.batch = [];
    this.batchCulled = [];
    this.batchSize = 1;
    this.onCanvas = false;
    this.canvasViewport = new Vector4();
  }

  get done() {
    return this.cursor >= this.drawables.length;
  }

  /** Share of the objects to draw that were drawn so far, 0 to 1. */
  get progress() {
    return this.drawables.length === 0 ? 1 : this.cursor / this.drawables.length;
  }

  /**
   * Starts over for the state the scene is in now (lights, shadows, materials).
   * @param toScreen whether the next frames draw straight to the canvas or through the composer
   * @param onCanvas whether to draw on the canvas itself: only while it shows no picture yet
   */
  start(toScreen, { onCanvas = false } = {}) {
    this.#releaseTarget();
    this.drawables.length = 0;
    const kinds = new Set();
    this.scene.traverse((object) => {
      if (!isDrawable(object)) return;
      // One of each kind among the objects shown now; a hidden one keeps a turn of its own,
      // in case it shows by then.
      if (object.visible && this.#shownInScene(object)) {
        const key = drawKey(object);
        if (kinds.has(key)) return;
        kinds.add(key);
      }
      this.drawables.push(object);
    });
    this.shown.length = this.drawables.length;
    this.cursor = 0;
    this.batchSize = 1;
    this.onCanvas = onCanvas && toScreen;
    this.target = this.onCanvas ? null : scratchTarget(toScreen);
  }

  /**
   * Draws objects a few at a time, apart from the rest of the scene, until `budgetMs` has
   * passed (at least one draw). Objects hidden now stay hidden and are skipped. Answers
   * whether the warm-up is done.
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
    if (this.onCanvas) this.#enterCorner();
    do {
      const drawStartMs = this.nowMs();
      this.#drawBatch();
      const quick = this.nowMs() - drawStartMs < QUICK_DRAW_MS;
      this.batchSize = quick ? Math.min(2 * this.batchSize, MAX_BATCH) : 1;
    } while (!this.done && this.nowMs() - startMs < budgetMs);
    if (this.onCanvas) this.#leaveCorner();
    renderer.setRenderTarget(previousTarget);
    for (let i = 0; i < drawables.length; i++) drawables[i].visible = shown[i];
    // The shadow map holds only the last object drawn alone: the next real frame redraws it.
    renderer.shadowMap.needsUpdate = true;
    if (this.done) this.#releaseTarget();
    return this.done;
  }

  /** Draws (and clears) only a scratch-sized corner of the canvas. */
  #enterCorner() {
    const { renderer } = this;
    renderer.getViewport(this.canvasViewport);
    renderer.setViewport(0, 0, SCRATCH_WIDTH, SCRATCH_HEIGHT);
    renderer.setScissor(0, 0, SCRATCH_WIDTH, SCRATCH_HEIGHT);
    renderer.setScissorTest(true);
  }

  /** The whole canvas again, cleared to the backdrop, so nothing of the warm-up shows. */
  #leaveCorner() {
    const { renderer } = this;
    renderer.setScissorTest(false);
    renderer.setViewport(this.canvasViewport);
    renderer.clear();
  }

  /** Whether every group above the object is visible (its own flag is lowered meanwhile). */
  #shownInScene(object) {
    for (let parent = object.parent; parent; parent = parent.parent) {
      if (!parent.visible) return false;
    }
    return true;
  }

  /** Draws the next `batchSize` objects still shown, together and without the rest. */
  #drawBatch() {
    const { drawables, shown, batch, batchCulled } = this;
    batch.length = 0;
    while (batch.length < this.batchSize && !this.done) {
      const object = drawables[this.cursor];
      if (shown[this.cursor] && this.#shownInScene(object)) batch.push(object);
      this.cursor += 1;
    }
    if (batch.length === 0) return;
    for (let i = 0; i < batch.length; i++) {
      // Out of view now, perhaps in view after an orbit: compiled all the same.
      batchCulled[i] = batch[i].frustumCulled;
      batch[i].frustumCulled = false;
      batch[i].visible = true;
    }
    // With shadows on, the objects' own shadow pass is compiled too, and their receiving
    // shaders sample a real shadow map: a draw without one is refused and builds nothing.
    this.renderer.shadowMap.needsUpdate = true;
    this.renderer.render(this.scene, this.camera);
    for (let i = 0; i < batch.length; i++) {
      batch[i].visible = false;
      batch[i].frustumCulled = batchCulled[i];
    }
  }

  #releaseTarget() {
    if (this.target) this.target.dispose();
    this.target = null;
  }
}
