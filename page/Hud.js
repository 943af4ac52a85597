// Wires the overlay: VICTORY and its result card, quality chip, help hint, mute button, and
// when the control console opens and closes. It knows nothing of the scene: its effects
// arrive as callbacks, and what it shows follows the tub's state and the quality level each
// frame.
import { victoryStats, victoryVerdict } from '../state/victory.js';
import { ControlConsole } from './ControlConsole.js';
import { consoleFitsWindow } from './hudRules.js';

/** How long the mode tag stays up after the last level press, in milliseconds. */
export const MODE_TAG_MS = 1800;

function byId(id) {
  return document.getElementById(id);
}

/** Seconds on the performance clock. */
function performanceSeconds() {
  return performance.now() / 1000;
}

/** The overlay controller; see `wireHud`. */
export class Hud {
  constructor({ tub, quality, callbacks, nowSeconds = performanceSeconds }) {
    this.tub = tub;
    this.quality = quality;
    this.callbacks = callbacks;
    this.nowSeconds = nowSeconds;
    this.victoryBtn = byId('victoryBtn');
    this.overlay = byId('overlay');
    this.overlayBtn = byId('overlayBtn');
    this.controlBtn = byId('controlBtn');
    this.console = new ControlConsole(tub, byId('mobileConsole'), () => this.closeConsole());
    this.hint = byId('hint');
    this.modeTag = byId('modeTag');
    this.modeTagTimer = null;
    this.infoBtn = byId('infoBtn');
    this.chipButtons = Array.from(document.querySelectorAll('.mc-qbtns button'));
    // Everything behind the result card, made inert while it shows.
    this.behindCard = [byId('app'), this.console.element];
    this.consoleOpen = false;
    this.shownLevel = null;

    this.#wireChip();
    this.#wireHint();
    this.#wireVictory();
    byId('muteBtn').addEventListener('click', () => this.toggleMute());
    this.controlBtn.addEventListener('click', () =>
      this.consoleOpen ? this.closeConsole() : this.openConsole(),
    );
    this.update();
  }

  /** Follows the state: the chip's level and, while it shows, the console's values. */
  update() {
    const level = this.quality.qualityLevel;
    if (level !== this.shownLevel) {
      this.shownLevel = level;
      for (const button of this.chipButtons) {
        button.classList.toggle('on', button.dataset.q === level);
      }
    }
    if (this.consoleOpen) this.console.draw();
  }

  /** A level press: the level shows in the mode tag until MODE_TAG_MS after the last one. */
  flashModeTag(level) {
    this.modeTag.textContent = level.toUpperCase();
    this.modeTag.classList.remove('hidden');
    if (this.modeTagTimer !== null) clearTimeout(this.modeTagTimer);
    this.modeTagTimer = setTimeout(() => {
      this.modeTagTimer = null;
      this.modeTag.classList.add('hidden');
    }, MODE_TAG_MS);
  }

  isResultOpen() {
    return !this.overlay.classList.contains('hidden');
  }

  /** VICTORY: the effects first, then the result card with focus on its button. */
  pressVictory() {
    this.callbacks.onVictory();
    byId('overlayLine').textContent = victoryVerdict(this.tub);
    byId('overlayStats').textContent = victoryStats(
      this.tub,
      this.tub.soakSeconds(this.nowSeconds()),
    );
    this.overlay.classList.remove('hidden');
    for (const element of this.behindCard) element.inert = true;
    this.overlayBtn.focus();
  }

  /** Keep soaking: the simulation ran on underneath, so only the card goes. */
  closeResult() {
    if (!this.isResultOpen()) return false;
    this.overlay.classList.add('hidden');
    for (const element of this.behindCard) element.inert = false;
    this.victoryBtn.focus();
    return true;
  }

  toggleMute() {
    const muted = this.callbacks.onToggleMute() === true;
    byId('iconSoundOn').classList.toggle('hidden', muted);
    byId('iconSoundOff').classList.toggle('hidden', !muted);
  }

  toggleHint() {
    this.hint.classList.toggle('hidden');
  }

  hideHint() {
    if (this.hint.classList.contains('hidden')) return false;
    this.hint.classList.add('hidden');
    return true;
  }

  /** Opens the console where it can be shown; false in a wide window. */
  openConsole() {
    // In a wide window the styles never display the console; opening it there would
    // hide VICTORY and CONTROL with nothing on screen to bring them back.
    if (!consoleFitsWindow(globalThis.window)) return false;
    this.consoleOpen = true;
    this.victoryBtn.classList.add('hidden');
    this.controlBtn.classList.add('hidden');
    this.console.show();
    return true;
  }

  closeConsole() {
    if (!this.consoleOpen) return false;
    this.consoleOpen = false;
    this.victoryBtn.classList.remove('hidden');
    this.controlBtn.classList.remove('hidden');
    this.console.hide();
    return true;
  }

  /** The window changed size: a console left open in a now wide window would hide VICTORY. */
  fitToWindow() {
    if (this.consoleOpen && !consoleFitsWindow(globalThis.window)) this.closeConsole();
  }

  #wireChip() {
    for (const button of this.chipButtons) {
      button.addEventListener('click', () => {
        this.callbacks.onSetQuality(button.dataset.q);
        this.update();
      });
    }
  }

  /** The button toggles the hint; a press anywhere outside it and the button hides it. */
  #wireHint() {
    this.infoBtn.addEventListener('click', () => this.toggleHint());
    document.addEventListener('pointerdown', (event) => {
      if (this.hint.contains(event.target) || this.infoBtn.contains(event.target)) return;
      this.hideHint();
    });
  }

  #wireVictory() {
    this.victoryBtn.addEventListener('click', () => this.pressVictory());
    this.overlayBtn.addEventListener('click', () => this.closeResult());
    // A modal card: Escape closes it and Tab never leaves it.
    this.overlay.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        this.closeResult();
      } else if (event.key === 'Tab') {
        event.preventDefault();
        this.overlayBtn.focus();
      }
    });
  }
}

/**
 * Wires the overlay once the document is loaded.
 * @param tub       the tub's state owner (read by VICTORY and the console, written by the console)
 * @param quality   anything with `qualityLevel`: the level the chip highlights
 * @param callbacks { onVictory(), onToggleMute() -> bool (now muted), onSetQuality(level) }
 */
export function wireHud(tub, quality, callbacks) {
  return new Hud({ tub, quality, callbacks });
}
