// Whether a display frame draws, decided in one place. A frame goes first to the overlay
// when a press waits to be painted; then to the tier's preparation (its environment, or a
// step of its programs compiled behind the last picture); then its timing is judged, unless
// the context is still settling after a return. A judgement that lowers the tier leaves the
// frame undrawn: the new tier is prepared from the next frame on, as any new tier is.

export class DrawGate {
  /**
   * @param overlayFirst OverlayFirst: takes the frame after a press for the overlay
   * @param contextLoss  ContextLoss: nothing draws while lost, and the first frames after a
   *                     return are not judged
   * @param quality      QualityManager: prepares the tier, judges frames, sets the pixel ratio
   * @param loading      LoadingView: shows how far the compiling got
   */
  constructor({ overlayFirst, contextLoss, quality, loading }) {
    this.overlayFirst = overlayFirst;
    this.contextLoss = contextLoss;
    this.quality = quality;
    this.loading = loading;
  }

  /**
   * Takes one display frame through the gate (`rawDelta`: its uncapped delta in seconds)
   * and answers whether it draws; a frame that draws has its pixel ratio committed.
   */
  step(rawDelta) {
    const { contextLoss, quality } = this;
    if (contextLoss.lost) return false;
    if (this.overlayFirst.consumeFrame()) return false;
    if (!quality.stepPreparation()) {
      this.loading.compiling(quality.compileProgress);
      return false;
    }
    if (!contextLoss.consumeSettleFrame() && quality.sample(rawDelta)) return false;
    quality.commitPixelRatio();
    return true;
  }
}
