// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { wireHud } from './hud.js';
import { FALLBACK_VERDICTS } from './hudRules.js';
import { createTubState } from '../sim/tubState.js';

const PAGE = readFileSync(join(import.meta.dirname, 'index.html'), 'utf8');
const BODY = PAGE.slice(PAGE.indexOf('<body>') + 6, PAGE.indexOf('</body>'));

const $ = (id) => document.getElementById(id);
const hidden = (id) => $(id).classList.contains('hidden');

function pointer(type, { pointerId = 1, clientY = 0 } = {}) {
  const event = new MouseEvent(type, { bubbles: true, cancelable: true, clientY });
  Object.defineProperty(event, 'pointerId', { value: pointerId });
  return event;
}

function setWidth(width) {
  window.innerWidth = width;
}

let state;
let sound;
let callbacks;

function wire(startTime = 0) {
  return wireHud(state, startTime, sound, callbacks);
}

beforeEach(() => {
  document.body.innerHTML = BODY;
  localStorage.clear();
  setWidth(700);
  state = createTubState();
  sound = { click: vi.fn() };
  callbacks = { onVictory: vi.fn(), onToggleMute: vi.fn(), onSetQuality: vi.fn() };
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('quality chip', () => {
  const highlighted = () =>
    Array.from(document.querySelectorAll('.mc-qbtns button.on')).map((b) => b.dataset.q);

  it.each([
    ['the stored level', 'high', ['high']],
    ['medium when nothing is stored', null, ['medium']],
    ['no button for an unknown level', 'ultra', []],
  ])('highlights %s', (_, stored, on) => {
    if (stored !== null) localStorage.setItem('quentora.quality', stored);
    wire();
    expect(highlighted()).toEqual(on);
  });

  it('highlights medium when the storage cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    wire();
    expect(highlighted()).toEqual(['medium']);
  });

  it('moves the highlight and reports the level on a click', () => {
    wire();
    document.querySelector('[data-q="low"]').click();
    expect(highlighted()).toEqual(['low']);
    expect(callbacks.onSetQuality).toHaveBeenCalledWith('low');
  });
});

describe('VICTORY', () => {
  it('runs the callback first, then shows verdict and stats until Keep soaking', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.99);
    vi.spyOn(performance, 'now').mockReturnValue((100 + 61) * 1000);
    state.bubblesPopped = 3;
    state.knobsTurned = 1;
    callbacks.onVictory.mockImplementation(() => {
      expect(hidden('overlay')).toBe(true);
    });
    wire(100);
    $('victoryBtn').click();
    expect(callbacks.onVictory).toHaveBeenCalledTimes(1);
    expect($('overlayLine').textContent).toBe(FALLBACK_VERDICTS[4]);
    const score = Math.floor(47231 + 137 * 3 + 8192 + 55 * 61 ** 1.6 + 0.5);
    expect($('overlayStats').textContent).toBe(
      'Controls steered: 1 \u00b7 Bubbles managed: 3 \u00b7 Soak time: 1:01 \u00b7 ' +
        `AI tokens burned: ${score.toLocaleString('en-US')}`,
    );
    expect(hidden('overlay')).toBe(false);
    $('overlayBtn').click();
    expect(hidden('overlay')).toBe(true);
  });
});

describe('mute button', () => {
  it('swaps the icons with each toggle result', () => {
    wire();
    callbacks.onToggleMute.mockReturnValueOnce(true).mockReturnValueOnce(false);
    $('muteBtn').click();
    expect([hidden('iconSoundOn'), hidden('iconSoundOff')]).toEqual([true, false]);
    $('muteBtn').click();
    expect([hidden('iconSoundOn'), hidden('iconSoundOff')]).toEqual([false, true]);
  });
});

describe('help hint', () => {
  it('toggles on the button and hides on a press elsewhere, but not on a console dial', () => {
    wire();
    $('infoBtn').click();
    expect(hidden('hint')).toBe(false);
    document.querySelector('[data-knob="heat"]').dispatchEvent(pointer('pointerdown'));
    expect(hidden('hint')).toBe(false);
    $('hint').dispatchEvent(pointer('pointerdown'));
    expect(hidden('hint')).toBe(false);
    $('stage').dispatchEvent(pointer('pointerdown'));
    expect(hidden('hint')).toBe(true);
  });
});

describe('console', () => {
  const shown = () => ({
    victory: !hidden('victoryBtn'),
    control: !hidden('controlBtn'),
    console: !hidden('mobileConsole'),
  });

  it('opens with CONTROL and closes with the close button, bringing VICTORY back', () => {
    const hud = wire();
    $('controlBtn').click();
    expect(shown()).toEqual({ victory: false, control: false, console: true });
    $('mcClose').click();
    expect(shown()).toEqual({ victory: true, control: true, console: false });
    expect(hud.closeConsole()).toBe(false);
    expect(shown()).toEqual({ victory: true, control: true, console: false });
  });

  it('CONTROL toggles an open console shut', () => {
    const hud = wire();
    expect(hud.openConsole()).toBe(true);
    $('controlBtn').click();
    expect(shown()).toEqual({ victory: true, control: true, console: false });
  });

  it('does not open in a wide window, where the console is never displayed', () => {
    setWidth(1280);
    const hud = wire();
    expect(hud.openConsole()).toBe(false);
    expect(shown()).toEqual({ victory: true, control: true, console: false });
  });

  it('draws dials and wheels from the state when wired and again when opened', () => {
    state.bubbles = 0.5;
    const hud = wire();
    const wheel = document.querySelector('[data-stick="jets"]');
    expect(wheel.querySelector('.wheel-val span').textContent).toBe('40');
    expect(wheel.querySelector('.ticks').style.getPropertyValue('background-position-y')).toBe(
      '-44px',
    );
    const dial = document.querySelector('[data-knob="bubbles"]');
    expect(dial.querySelector('.face').style.transform).toBe('rotate(0deg)');
    const fill = dial.querySelector('.arc .fill');
    expect(Number(fill.style.getPropertyValue('stroke-dasharray'))).toBeCloseTo(185.354, 3);
    expect(Number(fill.style.getPropertyValue('stroke-dashoffset'))).toBeCloseTo(92.677, 3);

    state.drain = 0.25; // changed on the 3D pods while the console was closed
    hud.openConsole();
    expect(document.querySelector('[data-stick="drain"] .wheel-val span').textContent).toBe('25');
  });

  it('drags a dial with clicks on each 1/20 crossed, capturing the pointer', () => {
    state.bubbles = 0.49;
    wire();
    const dial = document.querySelector('[data-knob="bubbles"]');
    dial.setPointerCapture = vi.fn();
    dial.hasPointerCapture = vi.fn(() => true);
    dial.releasePointerCapture = vi.fn();
    dial.dispatchEvent(pointer('pointerdown', { clientY: 300 }));
    expect(dial.setPointerCapture).toHaveBeenCalledWith(1);

    dial.dispatchEvent(pointer('pointermove', { clientY: 300 - 3.6 })); // 0.49 -> 0.51
    expect(state.bubbles).toBeCloseTo(0.51, 9);
    expect(sound.click).toHaveBeenCalledTimes(1);
    expect(dial.querySelector('.face').style.transform).toBe(
      `rotate(${-135 + 270 * state.bubbles}deg)`,
    );

    dial.dispatchEvent(pointer('pointermove', { clientY: 300 - 100 })); // to the top
    dial.dispatchEvent(pointer('pointermove', { clientY: 300 - 200 })); // further up
    expect(state.bubbles).toBe(1);
    expect(sound.click).toHaveBeenCalledTimes(2);

    dial.dispatchEvent(pointer('pointerup', { clientY: 100 }));
    expect(dial.releasePointerCapture).toHaveBeenCalledWith(1);
    dial.dispatchEvent(pointer('pointermove', { clientY: 500 }));
    expect(state.bubbles).toBe(1);
    expect(state.knobsTurned).toBe(0);
  });

  it('drags a wheel with its own gain and no click inside one step', () => {
    state.drain = 0.41;
    wire();
    const wheel = document.querySelector('[data-stick="drain"]');
    wheel.dispatchEvent(pointer('pointerdown', { clientY: 400 }));
    wheel.dispatchEvent(pointer('pointermove', { clientY: 400 - 6.6 })); // 0.41 -> 0.44
    expect(state.drain).toBeCloseTo(0.44, 9);
    expect(sound.click).not.toHaveBeenCalled();
    expect(wheel.querySelector('.wheel-val span').textContent).toBe('44');
  });
});
