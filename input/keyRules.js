// Which action a key press asks for. Plain data in, plain data out: no DOM, no three.js.

// Keys a browser would reload or navigate the page with; the page swallows them.
const NAVIGATION_KEYS = new Set(['F5', 'BrowserRefresh', 'BrowserBack', 'BrowserForward']);

/**
 * The action for a keydown (anything with `key`, `ctrlKey`, `altKey`, `metaKey`), or null:
 *   { type: 'select', index }  1 to 5 select JETS, DRAIN, BUBBLES, HEAT, LIGHTS
 *   { type: 'adjust', direction }  ↑ / + raise, ↓ / − lower the selected control
 *   { type: 'victory' | 'mute' | 'quality' | 'hint' | 'close' }
 *   { type: 'refuse' }  a reload or history key: swallowed, nothing else happens
 */
export function keyAction({ key, ctrlKey = false, altKey = false, metaKey = false }) {
  if (typeof key !== 'string') return null;
  if (NAVIGATION_KEYS.has(key) || key === 'Backspace') return REFUSE;
  if ((ctrlKey || metaKey) && (key === 'r' || key === 'R')) return REFUSE;
  if (altKey && (key === 'ArrowLeft' || key === 'ArrowRight')) return REFUSE;
  // Other shortcuts with a modifier belong to the system.
  if (ctrlKey || altKey || metaKey) return null;
  if (key >= '1' && key <= '5' && key.length === 1) return SELECT[Number(key) - 1];
  return KEY_ACTIONS[key] ?? null;
}

const REFUSE = Object.freeze({ type: 'refuse' });
const SELECT = Object.freeze(
  [0, 1, 2, 3, 4].map((index) => Object.freeze({ type: 'select', index })),
);
const RAISE = Object.freeze({ type: 'adjust', direction: 1 });
const LOWER = Object.freeze({ type: 'adjust', direction: -1 });
const KEY_ACTIONS = Object.freeze({
  ArrowUp: RAISE,
  '+': RAISE,
  '=': RAISE, // the + key without Shift
  ArrowDown: LOWER,
  '-': LOWER,
  '\u2212': LOWER,
  v: Object.freeze({ type: 'victory' }),
  V: Object.freeze({ type: 'victory' }),
  m: Object.freeze({ type: 'mute' }),
  M: Object.freeze({ type: 'mute' }),
  q: Object.freeze({ type: 'quality' }),
  Q: Object.freeze({ type: 'quality' }),
  h: Object.freeze({ type: 'hint' }),
  H: Object.freeze({ type: 'hint' }),
  '?': Object.freeze({ type: 'hint' }),
  Escape: Object.freeze({ type: 'close' }),
});
