// Steering from a gamepad (standard mapping), polled once per processed frame: the sticks'
// vertical axes hold JETS and DRAIN like the pods' joysticks, the D-pad chooses and steps
// a knob, A presses VICTORY (or closes the result), Start mutes, the shoulders step the
// quality level. Pads may come and go at any time; without one nothing happens.
import { KEY_STEP } from '../state/controls.js';
import { PAD, PAD_KNOBS, STICK_AXES, nextKnob, stickChange, stickPush } from './padRules.js';

// Buttons acted on when they go down, in the order they are checked.
const EDGE_BUTTONS = [
  PAD.A,
  PAD.START,
  PAD.LEFT_SHOULDER,
  PAD.RIGHT_SHOULDER,
  PAD.DPAD_UP,
  PAD.DPAD_DOWN,
  PAD.DPAD_LEFT,
  PAD.DPAD_RIGHT,
];

function isPressed(pad, index) {
  const button = pad.buttons[index];
  return button !== undefined && button.pressed === true;
}

export class GamepadInput {
  #connected = false;

  /**
   * @param tub       the tub's state owner
   * @param hud       the overlay: VICTORY, the result card, mute
   * @param quality   QualityManager: the shoulders step the level
   * @param readout   shows the steered control and its value
   * @param navigator the page's navigator (its `getGamepads`, where there is one)
   */
  constructor({ tub, hud, quality, readout, navigator }) {
    this.tub = tub;
    this.hud = hud;
    this.quality = quality;
    this.readout = readout;
    this.navigator = navigator;
    this.knob = 0; // BUBBLES
    this.pushing = STICK_AXES.map(() => false);
    this.wasDown = new Array(PAD.DPAD_RIGHT + 1).fill(false);
  }

  /** The first connected pad, or null. */
  findPad() {
    const nav = this.navigator;
    if (!nav || typeof nav.getGamepads !== 'function') return null;
    const pads = nav.getGamepads();
    if (!pads) return null;
    for (let i = 0; i < pads.length; i++) {
      const pad = pads[i];
      if (pad && pad.connected) return pad;
    }
    return null;
  }

  /** From now on each poll reads the pad. */
  connect() {
    this.#connected = true;
  }

  /** Polls read nothing from now on; a stick pushed now is let go. */
  disconnect() {
    this.#connected = false;
    this.letGo();
  }

  /** One processed frame of `dt` seconds. */
  poll(dt) {
    if (!this.#connected) return;
    const pad = this.findPad();
    if (pad === null) {
      this.letGo();
      return;
    }
    // While the result card shows, the sticks rest and only A reaches the card.
    const resultOpen = this.hud.isResultOpen();
    for (let s = 0; s < STICK_AXES.length; s++) {
      this.steerStick(s, resultOpen ? 0 : pad.axes[STICK_AXES[s].axis], dt);
    }
    for (let b = 0; b < EDGE_BUTTONS.length; b++) {
      const index = EDGE_BUTTONS[b];
      const down = isPressed(pad, index);
      if (down && !this.wasDown[index] && (!resultOpen || index === PAD.A)) this.press(index);
      this.wasDown[index] = down;
    }
  }

  /** A stick out of its dead zone holds its control like a dragged joystick. */
  steerStick(s, axis, dt) {
    const key = STICK_AXES[s].key;
    const push = stickPush(axis);
    if (push === 0) {
      if (this.pushing[s]) this.endPush(s);
      return;
    }
    if (!this.pushing[s]) {
      this.pushing[s] = true;
      this.tub.beginGesture(key);
    }
    this.tub.set(key, this.tub.value(key) + stickChange(push, dt), 'stickDrag');
    this.tub.setLean(key, push);
    this.readout.show(key, this.tub.value(key));
  }

  endPush(s) {
    const key = STICK_AXES[s].key;
    this.pushing[s] = false;
    this.tub.endGesture(key);
    this.tub.setLean(key, 0);
  }

  /** The pad went away: pushes end as if the sticks were let go, buttons count as up. */
  letGo() {
    for (let s = 0; s < STICK_AXES.length; s++) if (this.pushing[s]) this.endPush(s);
    this.wasDown.fill(false);
  }

  press(index) {
    switch (index) {
      case PAD.A:
        if (this.hud.isResultOpen()) this.hud.closeResult();
        else this.hud.pressVictory();
        break;
      case PAD.START:
        this.hud.toggleMute();
        break;
      case PAD.LEFT_SHOULDER:
        this.quality.stepQuality(-1);
        break;
      case PAD.RIGHT_SHOULDER:
        this.quality.stepQuality(1);
        break;
      case PAD.DPAD_LEFT:
      case PAD.DPAD_RIGHT:
        this.knob = nextKnob(this.knob, index === PAD.DPAD_LEFT ? -1 : 1);
        this.showKnob();
        break;
      case PAD.DPAD_UP:
      case PAD.DPAD_DOWN:
        this.stepKnob(index === PAD.DPAD_UP ? 1 : -1);
        break;
    }
  }

  stepKnob(direction) {
    const key = PAD_KNOBS[this.knob];
    this.tub.set(key, this.tub.value(key) + direction * KEY_STEP, 'step');
    this.showKnob();
  }

  showKnob() {
    const key = PAD_KNOBS[this.knob];
    this.readout.show(key, this.tub.value(key));
  }
}
