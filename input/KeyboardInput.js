// Steering from the keyboard: 1 to 5 choose a control, ↑ ↓ (+ −) change it by one step
// through the tub's owner, and single keys press VICTORY, mute, the next quality level and
// the help hint; Escape closes whatever is open. Keys that would reload or navigate the
// page are swallowed.
import { CONTROL_KEYS, KEY_STEP } from '../state/controls.js';
import { isStickKey } from '../state/Tub.js';
import { keyAction } from './keyRules.js';

/** Whether keys typed there belong to a text field rather than to us. */
function isTextField(target) {
  if (!target || typeof target !== 'object') return false;
  if (target.isContentEditable) return true;
  const tag = target.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
}

export class KeyboardInput {
  /**
   * @param tub      the tub's state owner
   * @param hud      the overlay: VICTORY, mute, hint, result card, console
   * @param quality  QualityManager: Q cycles the level as a mirror press does
   * @param swanMenu the swan menu (Escape closes it)
   * @param readout  shows the chosen control and its value
   * @param window   the page's window, whose keys we listen to
   */
  constructor({ tub, hud, quality, swanMenu, readout, window }) {
    this.tub = tub;
    this.hud = hud;
    this.quality = quality;
    this.swanMenu = swanMenu;
    this.readout = readout;
    this.window = window;
    this.selected = 0; // JETS
    this.heldDirection = 0; // of the arrow or +/− key held on a stick, for its lean
  }

  connect() {
    this.window.addEventListener('keydown', this.#onKeyDown);
    this.window.addEventListener('keyup', this.#onKeyUp);
    this.window.addEventListener('blur', this.#onBlur);
  }

  /** Stops listening; a stick leaning on a held key is let go. */
  disconnect() {
    this.window.removeEventListener('keydown', this.#onKeyDown);
    this.window.removeEventListener('keyup', this.#onKeyUp);
    this.window.removeEventListener('blur', this.#onBlur);
    this.releaseLean();
  }

  get selectedKey() {
    return CONTROL_KEYS[this.selected];
  }

  #onKeyDown = (event) => {
    const action = keyAction(event);
    if (action === null) return;
    if (action.type === 'refuse') {
      event.preventDefault();
      return;
    }
    if (event.defaultPrevented || isTextField(event.target)) return;
    // While the result card shows, the page behind it takes no keys but Escape.
    if (this.hud.isResultOpen() && action.type !== 'close') return;
    switch (action.type) {
      case 'select':
        this.select(action.index);
        break;
      case 'adjust':
        event.preventDefault(); // the arrows would scroll
        this.adjust(action.direction);
        break;
      case 'victory':
        this.hud.pressVictory();
        break;
      case 'mute':
        this.hud.toggleMute();
        break;
      case 'quality':
        this.quality.cycleQuality();
        break;
      case 'hint':
        this.hud.toggleHint();
        break;
      case 'close':
        this.closeEverything();
        break;
    }
  };

  #onKeyUp = (event) => {
    const action = keyAction(event);
    if (action !== null && action.type === 'adjust') this.releaseLean();
  };

  /** Keys released while the window had no focus never arrive: let the stick go now. */
  #onBlur = () => {
    this.releaseLean();
  };

  select(index) {
    this.releaseLean();
    this.selected = index;
    this.readout.show(this.selectedKey, this.tub.value(this.selectedKey));
  }

  /** One step up or down of the selected control; true when it counted as a steer. */
  adjust(direction) {
    const key = this.selectedKey;
    const counted = this.tub.set(key, this.tub.value(key) + direction * KEY_STEP, 'step');
    if (isStickKey(key)) {
      this.heldDirection = direction;
      this.tub.setLean(key, direction);
    }
    this.readout.show(key, this.tub.value(key));
    return counted;
  }

  releaseLean() {
    if (this.heldDirection === 0) return;
    this.heldDirection = 0;
    if (isStickKey(this.selectedKey)) this.tub.setLean(this.selectedKey, 0);
  }

  /** Escape: the result card, the console, the swan menu and the hint all close. */
  closeEverything() {
    this.hud.closeResult();
    this.hud.closeConsole();
    this.swanMenu.close();
    this.hud.hideHint();
  }
}
