// The on-screen control console: a dial for each knob control and a wheel for each stick,
// each steered by a vertical drag or by keys while it has focus (a slider to assistive
// technology), written through the tub; it draws what the tub holds. Whether it may open,
// and what it hides while open, is the overlay's business.
import { CONTROL_KEYS } from '../state/controls.js';
import {
  ARC_LENGTH,
  DIAL_GAIN,
  WHEEL_GAIN,
  consoleDragValue,
  consoleKeyValue,
  consoleValueNow,
  dialStyle,
  wheelStyle,
} from './hudRules.js';

export class ControlConsole {
  #tub;
  #element;
  /** One record per dial or wheel: its control's key and how to draw a value on it. */
  #controls = [];
  /** The values last drawn, so a frame only touches what changed. */
  #drawn = Object.fromEntries(CONTROL_KEYS.map((key) => [key, Number.NaN]));

  /**
   * @param tub     the tub's state owner, which the console reads and writes
   * @param element the console's element (`mobileConsole`), shown and hidden by "hidden"
   * @param onClose asked to close the console: its close button, or Escape inside it
   */
  constructor(tub, element, onClose) {
    this.#tub = tub;
    this.#element = element;
    element.querySelector('#mcClose').addEventListener('click', () => onClose());
    element.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && onClose()) event.preventDefault();
    });
    for (const dial of element.querySelectorAll('.mc-knob')) {
      const fill = dial.querySelector('.arc .fill');
      const face = dial.querySelector('.face');
      fill.style.setProperty('stroke-dasharray', String(ARC_LENGTH));
      this.#wireControl(dial, dial.dataset.knob, DIAL_GAIN, (value) => {
        const style = dialStyle(value);
        face.style.transform = style.transform;
        fill.style.setProperty('stroke-dashoffset', String(style.dashOffset));
      });
    }
    for (const wheel of element.querySelectorAll('.mc-wheel')) {
      const ticks = wheel.querySelector('.ticks');
      const label = wheel.querySelector('.wheel-val span');
      this.#wireControl(wheel, wheel.dataset.stick, WHEEL_GAIN, (value) => {
        const style = wheelStyle(value);
        ticks.style.setProperty('background-position-y', style.backgroundPositionY);
        label.textContent = style.text;
      });
    }
    this.draw();
  }

  get element() {
    return this.#element;
  }

  show() {
    this.#element.classList.remove('hidden');
    this.draw();
  }

  hide() {
    this.#element.classList.add('hidden');
  }

  /** Redraws the dials and wheels whose values changed; runs every frame it is open. */
  draw() {
    for (let i = 0; i < this.#controls.length; i++) {
      const control = this.#controls[i];
      const value = this.#tub.value(control.key);
      if (value === this.#drawn[control.key]) continue;
      this.#drawn[control.key] = value;
      control.draw(value);
    }
  }

  /** Vertical drag on one dial or wheel, or keys while it has focus. */
  #wireControl(element, key, gain, drawStyle) {
    const tub = this.#tub;
    const draw = (value) => {
      drawStyle(value);
      element.setAttribute('aria-valuenow', consoleValueNow(value));
    };
    this.#controls.push({ key, draw });
    element.addEventListener('keydown', (event) => {
      const value = consoleKeyValue(tub.value(key), event.key);
      if (value === null || event.ctrlKey || event.altKey || event.metaKey) return;
      // Handled here: the page's own keys (arrows steer the chosen control) stay out.
      event.preventDefault();
      tub.set(key, value, 'console');
      this.draw();
    });
    let dragPointer = null;
    let yAtPress = 0;
    let valueAtPress = 0;
    element.addEventListener('pointerdown', (event) => {
      // Kept from the document, so a console press does not close the help hint.
      event.stopPropagation();
      element.setPointerCapture?.(event.pointerId);
      dragPointer = event.pointerId;
      yAtPress = event.clientY;
      valueAtPress = tub.value(key);
    });
    element.addEventListener('pointermove', (event) => {
      if (dragPointer === null || event.pointerId !== dragPointer) return;
      tub.set(key, consoleDragValue(valueAtPress, yAtPress, event.clientY, gain), 'console');
      this.draw();
    });
    const end = (event) => {
      if (dragPointer === null || event.pointerId !== dragPointer) return;
      if (element.hasPointerCapture?.(event.pointerId)) {
        element.releasePointerCapture(event.pointerId);
      }
      dragPointer = null;
    };
    element.addEventListener('pointerup', end);
    element.addEventListener('pointercancel', end);
  }
}
