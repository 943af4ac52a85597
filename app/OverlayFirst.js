// On a software rasteriser a drawn frame takes long, and the browser paints the page only
// with the next frame: a button press or a key's readout would wait for the whole frame.
// After a press, the next display frame draws nothing, so the overlay's change is painted
// at once over the last picture. Never two frames in a row go undrawn, so a held key still
// moves the scene.

/** Events after which the overlay may have changed. */
const PRESS_EVENTS = ['keydown', 'pointerdown', 'click'];

export class OverlayFirst {
  /**
   * @param target  where presses are heard (the document), in their capture phase
   * @param enabled false where frames are quick and waiting for one costs nothing
   */
  constructor(target, enabled) {
    this.target = target;
    this.enabled = enabled;
    this.pending = false;
    this.skippedLast = false;
    this.request = this.request.bind(this);
  }

  start() {
    if (!this.enabled) return;
    for (const type of PRESS_EVENTS) this.target.addEventListener(type, this.request, true);
  }

  /** The overlay changed (or may have): paint it before the next drawn frame. */
  request() {
    if (this.enabled) this.pending = true;
  }

  /**
   * Hands this display frame to the overlay when a request waits: true once after a request,
   * and the frame then neither draws nor compiles. Never two frames in a row.
   */
  consumeFrame() {
    const takes = this.pending && !this.skippedLast;
    this.pending = false;
    this.skippedLast = takes;
    return takes;
  }
}
