// The small "Make a swan" menu that opens beside a pressed towel stack.
import { swanMenuPosition } from './hudRules.js';

export class SwanMenu {
  /**
   * @param onMake called with the towel stack's index when the user picks "Make a swan"
   * @param win    the window (its size keeps the menu on screen)
   */
  constructor(onMake, win = globalThis.window) {
    this.element = win.document.getElementById('swanMenu');
    this.window = win;
    this.towelIndex = -1;
    win.document.getElementById('swanMake').addEventListener('click', () => {
      if (this.towelIndex >= 0) onMake(this.towelIndex);
      this.close();
    });
  }

  isOpen() {
    return !this.element.classList.contains('hidden');
  }

  /** Whether a pressed element lies inside the menu. */
  contains(target) {
    return this.element.contains(target);
  }

  /** Opens beside the pointer for one towel stack. */
  openAt(clientX, clientY, towelIndex) {
    const win = this.window;
    const pos = swanMenuPosition(clientX, clientY, win.innerWidth, win.innerHeight);
    this.towelIndex = towelIndex;
    this.element.style.left = `${pos.left}px`;
    this.element.style.top = `${pos.top}px`;
    this.element.classList.remove('hidden');
  }

  /** Closes the menu; true when it was open. */
  close() {
    if (!this.isOpen()) return false;
    this.towelIndex = -1;
    this.element.classList.add('hidden');
    return true;
  }
}
