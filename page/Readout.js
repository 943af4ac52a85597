// The small line near the bottom of the stage that names the control keys or a pad just
// chose or changed, e.g. "DRAIN 95", and fades out after a moment. Screen readers
// announce it (the element is aria-live). It never covers the result card, and rises
// above the control console while that is open.
import { readoutBottom, readoutText } from './hudRules.js';

/** How long the readout stays after the last change, in seconds. */
export const READOUT_SECONDS = 1.5;

export class Readout {
  /** `onChange()` hears every time the readout shows, so the page can paint it at once. */
  constructor(element, timers = globalThis, onChange = () => {}) {
    this.element = element;
    this.timers = timers;
    this.onChange = onChange;
    this.timer = null;
    const doc = element.ownerDocument ?? null;
    this.view = doc?.defaultView ?? null;
    this.console = doc?.getElementById('mobileConsole') ?? null;
    this.card = doc?.getElementById('overlay') ?? null;
    this.fade = this.fade.bind(this);
  }

  /** Shows one control's name and value, and restarts the fade. */
  show(key, value) {
    const text = readoutText(key, value);
    if (this.element.textContent !== text) this.element.textContent = text;
    if (!this.place()) {
      this.fade();
      return;
    }
    this.element.classList.add('shown');
    this.onChange();
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = this.timers.setTimeout(this.fade, READOUT_SECONDS * 1000);
  }

  fade() {
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = null;
    this.element.classList.remove('shown');
  }

  /**
   * Puts the readout clear of the console and the card; false while it must not show.
   * The style sheet keeps out of sight a readout that the console opened over.
   */
  place() {
    if (this.view === null) return true;
    const style = this.element.style;
    style.removeProperty('bottom');
    this.element.classList.remove('above-console');
    const resting = parseFloat(this.view.getComputedStyle(this.element).bottom);
    const panel = this.console?.getBoundingClientRect();
    const consoleTop = panel && panel.height > 0 ? panel.top : null;
    const bottom = readoutBottom({
      restingBottom: resting,
      viewportHeight: this.view.innerHeight,
      consoleTop,
      resultOpen: this.card !== null && !this.card.classList.contains('hidden'),
    });
    if (bottom === null) return false;
    if (consoleTop !== null) {
      style.setProperty('bottom', `${bottom}px`);
      this.element.classList.add('above-console');
    }
    return true;
  }
}
