import { beforeEach, describe, expect, it, vi } from 'vitest';
import { KeyboardInput } from './KeyboardInput.js';
import { Tub } from '../state/Tub.js';

let tub;
let sound;
let hud;
let quality;
let swanMenu;
let readout;
let listeners;
let keyboard;

function key(type, k, extra = {}) {
  const event = { key: k, defaultPrevented: false, target: null, ...extra };
  event.preventDefault = () => (event.defaultPrevented = true);
  listeners[type](event);
  return event;
}
const press = (k, extra) => key('keydown', k, extra);

beforeEach(() => {
  sound = { click: vi.fn() };
  tub = new Tub(sound);
  hud = {
    resultOpen: false,
    isResultOpen: () => hud.resultOpen,
    pressVictory: vi.fn(),
    toggleMute: vi.fn(),
    toggleHint: vi.fn(),
    hideHint: vi.fn(),
    closeResult: vi.fn(),
    closeConsole: vi.fn(),
  };
  quality = { cycleQuality: vi.fn() };
  swanMenu = { close: vi.fn() };
  readout = { show: vi.fn() };
  listeners = {};
  const window = {
    addEventListener: (type, fn) => (listeners[type] = fn),
    removeEventListener: (type, fn) => {
      if (listeners[type] === fn) delete listeners[type];
    },
  };
  keyboard = new KeyboardInput({ tub, hud, quality, swanMenu, readout, window });
  keyboard.connect();
});

describe('KeyboardInput', () => {
  it('steers JETS first, one counted step per press, with the readout', () => {
    const event = press('ArrowUp');
    expect(event.defaultPrevented).toBe(true);
    expect(tub.jets).toBeCloseTo(0.45, 12);
    expect(tub.knobsTurned).toBe(1);
    expect(readout.show).toHaveBeenLastCalledWith('jets', tub.jets);
    expect(sound.click).not.toHaveBeenCalled(); // sticks are silent
  });

  it('selects with 1 to 5 and clicks on a knob', () => {
    press('4');
    expect(readout.show).toHaveBeenLastCalledWith('heat', 0.55);
    press('-');
    expect(tub.heat).toBeCloseTo(0.5, 12);
    expect(sound.click).toHaveBeenCalledTimes(1);
  });

  it('counts nothing for a press at a bound', () => {
    press('2'); // DRAIN starts full
    press('+');
    expect(tub.drain).toBe(1);
    expect(tub.knobsTurned).toBe(0);
  });

  it('sixteen presses of ↓ on DRAIN leave a nearly drained tub and sixteen steers', () => {
    press('2');
    for (let i = 0; i < 16; i++) press('ArrowDown', { repeat: i > 0 });
    expect(tub.drain).toBeCloseTo(0.2, 9);
    expect(tub.knobsTurned).toBe(16);
  });

  it('leans a stick while its key is held and lets go on release or a lost focus', () => {
    press('2');
    press('ArrowDown');
    expect(tub.leanOf('drain')).toBe(-1);
    key('keyup', 'ArrowDown');
    expect(tub.leanOf('drain')).toBe(0);
    press('ArrowUp');
    listeners.blur();
    expect(tub.leanOf('drain')).toBe(0);
  });

  it('lets a held stick go when disconnected, and hears no keys after', () => {
    press('2');
    press('ArrowDown');
    keyboard.disconnect();
    expect(tub.leanOf('drain')).toBe(0);
    expect(Object.keys(listeners)).toEqual([]);
  });

  it.each([
    ['v', 'pressVictory'],
    ['M', 'toggleMute'],
    ['h', 'toggleHint'],
    ['?', 'toggleHint'],
  ])('%s presses %s', (k, method) => {
    press(k);
    expect(hud[method]).toHaveBeenCalledTimes(1);
  });

  it('Q cycles the quality as a mirror press does', () => {
    press('q');
    expect(quality.cycleQuality).toHaveBeenCalledTimes(1);
  });

  it('Escape closes the card, the console, the swan menu and the hint', () => {
    press('Escape');
    for (const close of [hud.closeResult, hud.closeConsole, swanMenu.close, hud.hideHint]) {
      expect(close).toHaveBeenCalledTimes(1);
    }
  });

  it('takes no keys but Escape while the result card shows', () => {
    hud.resultOpen = true;
    press('v');
    press('ArrowUp');
    expect(hud.pressVictory).not.toHaveBeenCalled();
    expect(tub.jets).toBe(0.4);
    press('Escape');
    expect(hud.closeResult).toHaveBeenCalledTimes(1);
  });

  it('leaves keys typed into a text field and keys already handled alone', () => {
    press('ArrowUp', { target: { tagName: 'INPUT' } });
    press('ArrowUp', { defaultPrevented: true });
    expect(tub.jets).toBe(0.4);
  });

  it.each([
    ['F5', {}],
    ['r', { ctrlKey: true }],
    ['ArrowLeft', { altKey: true }],
    ['Backspace', {}],
  ])('swallows %s %o, which would reload or navigate', (k, modifiers) => {
    expect(press(k, modifiers).defaultPrevented).toBe(true);
    expect(tub.knobsTurned).toBe(0);
  });
});
