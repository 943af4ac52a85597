// The five controls and the number rules every writer and view of them shares. A leaf:
// it imports nothing, so any room may use it.

/** The five controls in their selection order (keys 1 to 5). */
export const CONTROL_KEYS = Object.freeze(['jets', 'drain', 'bubbles', 'heat', 'lights']);

/** How far one key press or D-pad press moves a control. */
export const KEY_STEP = 0.05;

export function isControlKey(key) {
  return CONTROL_KEYS.includes(key);
}

/** `x` held inside [lo, hi]. */
export function clamp(x, lo, hi) {
  return Math.min(hi, Math.max(lo, x));
}

/** Keeps a control value inside [0, 1]; anything that is not a number keeps `fallback`. */
export function clamp01(x, fallback = 0) {
  if (typeof x !== 'number' || Number.isNaN(x)) return fallback;
  return clamp(x, 0, 1);
}
