// Pure rules of the overlay: console drags and drawing values, when the console can be
// shown, the key readout's text and place, the swan menu's place and the progress bars.
// Nothing here touches the document, so Node tests reach every rule directly.
import { KEY_STEP, clamp01 } from '../state/controls.js';
import { roundHalfUp, roundHalfUp1 } from '../state/victory.js';

export const ARC_LENGTH = 2 * Math.PI * 29.5;
export const DIAL_GAIN = 1 / 180;
export const WHEEL_GAIN = 1 / 220;
export const CONSOLE_MEDIA_QUERY = '(max-width: 720px)';

/** Value of a console drag: moving up raises it; `gain` is per pixel. */
export function consoleDragValue(valueAtPress, yAtPress, clientY, gain) {
  return clamp01(valueAtPress + (yAtPress - clientY) * gain);
}

/** A console control's value after a key pressed on it, or null for keys it leaves alone. */
export function consoleKeyValue(value, key) {
  switch (key) {
    case 'ArrowUp':
    case 'ArrowRight':
      return clamp01(value + KEY_STEP);
    case 'ArrowDown':
    case 'ArrowLeft':
      return clamp01(value - KEY_STEP);
    case 'PageUp':
      return clamp01(value + 4 * KEY_STEP);
    case 'PageDown':
      return clamp01(value - 4 * KEY_STEP);
    case 'Home':
      return 0;
    case 'End':
      return 1;
    default:
      return null;
  }
}

/** The value a console control announces: a whole percent. */
export function consoleValueNow(v) {
  return String(roundHalfUp(100 * v));
}

export function dialStyle(v) {
  return {
    transform: `rotate(${-135 + 270 * v}deg)`,
    dashOffset: ARC_LENGTH * (1 - v),
  };
}

export function wheelStyle(v) {
  return {
    backgroundPositionY: `${roundHalfUp1(-110 * v)}px`,
    text: String(roundHalfUp(100 * v)),
  };
}

/**
 * Whether the console can be shown in this window: the styles display it only in
 * narrow windows, so opening it anywhere else would hide VICTORY with no way back.
 */
export function consoleFitsWindow(win) {
  if (!win) return false;
  if (typeof win.matchMedia === 'function') {
    const query = win.matchMedia(CONSOLE_MEDIA_QUERY);
    if (query && typeof query.matches === 'boolean') return query.matches;
  }
  return win.innerWidth <= 720;
}

/** Room between the key readout and an open console's top edge, in CSS pixels. */
export const READOUT_CONSOLE_GAP = 12;

/**
 * Where the key readout sits, as its distance from the window's bottom in CSS pixels, or
 * null while it must not show: it never covers the result card, and above an open console
 * it rises to clear the console's top edge.
 * @param restingBottom  its own place, from the style sheet
 * @param viewportHeight the window's inner height
 * @param consoleTop     the top edge of the console on screen, or null when none shows
 * @param resultOpen     whether the result card shows
 */
export function readoutBottom({ restingBottom, viewportHeight, consoleTop = null, resultOpen }) {
  if (resultOpen) return null;
  const resting = Number.isFinite(restingBottom) ? restingBottom : 0;
  if (!Number.isFinite(consoleTop) || !Number.isFinite(viewportHeight)) return resting;
  return Math.max(resting, viewportHeight - consoleTop + READOUT_CONSOLE_GAP);
}

/**
 * A compile progress share (0 to 1) as the whole percent a progress bar shows. It rounds
 * down, so 100 means every program is ready; anything unreadable shows as 0.
 */
export function progressPercent(share) {
  return Math.floor(clamp01(share) * 100);
}

/** The readout's text for a control: its name and its value as a whole percent. */
export function readoutText(key, value) {
  return `${key.toUpperCase()} ${Math.floor(100 * value + 0.5)}`;
}

/** Swan menu beside the pointer, kept clear of the right and bottom edges and on screen. */
export function swanMenuPosition(clientX, clientY, innerWidth, innerHeight) {
  return {
    left: Math.max(0, Math.min(clientX + 8, innerWidth - 170)),
    top: Math.max(0, Math.min(clientY - 10, innerHeight - 60)),
  };
}
