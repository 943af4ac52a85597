// The small line near the bottom of the stage that names the control keys or a pad just
// chose or changed, e.g. "DRAIN 95", and fades out after a moment. Screen readers
// announce it (the element is aria-live).
import { readoutText } from '../sim/keyRules.js';

/** How long the readout stays after the last change, in seconds. */
export const READOUT_SECONDS = 1.5;

export class Readout {
  constructor(element, timers = globalThis) {
    this.element = element;
    this.timers = timers;
    this.timer = null;
    this.fade = this.fade.bind(this);
  }

  /** Shows one control's name and value, and restarts the fade. */
  show(key, value) {
    const text = readoutText(key, value);
    if (this.element.textContent !== text) this.element.textContent = text;
    this.element.classList.add('shown');
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = this.timers.setTimeout(this.fade, READOUT_SECONDS * 1000);
  }

  fade() {
    this.timer = null;
    this.element.classList.remove('shown');
  }
}
