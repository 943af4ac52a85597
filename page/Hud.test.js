// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { wireHud } from './Hud.js';
import { Tub } from '../state/Tub.js';
import { FALLBACK_VERDICTS } from '../state/victory.js';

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
let quality;

function wire(startTime = 0) {
  state.startSoak(startTime);
  return wireHud(state, quality, callbacks);
}

beforeEach(() => {
  document.body.innerHTML = BODY;
  localStorage.clear();
  setWidth(700);
  sound = { click: vi.fn() };
  state = new Tub(sound);
  quality = { qualityLevel: 'medium' };
  callbacks = {
    onVictory: vi.fn(),
    onToggleMute: vi.fn(),
    onSetQuality: vi.fn((level) => (quality.qualityLevel = level)),
  };
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('quality chip', () => {
  const highlighted = () =>
    Array.from(document.querySelectorAll('.mc-qbtns button.on')).map((b) => b.dataset.q);

  it('highlights the level the quality manager starts with', () => {
    quality.qualityLevel = 'high';
    wire();
    expect(highlighted()).toEqual(['high']);
  });

  it('follows a level changed elsewhere (a mirror press) at the next update', () => {
    const hud = wire();
    quality.qualityLevel = 'uhigh';
    expect(highlighted()).toEqual(['medium']);
    hud.update();
    expect(highlighted()).toEqual(['uhigh']);
  });

  it('reports the level on a click and shows the level the manager then holds', () => {
    wire();
    document.querySelector('[data-q="low"]').click();
    expect(callbacks.onSetQuality).toHaveBeenCalledWith('low');
    expect(highlighted()).toEqual(['low']);
    callbacks.onSetQuality.mockImplementation(() => {}); // a level the manager refuses
    document.querySelector('[data-q="high"]').click();
    expect(highlighted()).toEqual(['low']);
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

describe('result card', () => {
  const key = (target, k) =>
    target.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));

  it('takes the focus, keeps Tab inside and makes the page behind inert', () => {
    wire();
    $('victoryBtn').focus();
    $('victoryBtn').click();
    expect(document.activeElement).toBe($('overlayBtn'));
    expect([$('app').inert, $('mobileConsole').inert]).toEqual([true, true]);
    const tab = new KeyboardEvent('keydown', { key: 'Tab', bubbles: true, cancelable: true });
    $('overlayBtn').dispatchEvent(tab);
    expect(tab.defaultPrevented).toBe(true);
    expect(document.activeElement).toBe($('overlayBtn'));
  });

  it.each([
    ['Escape', () => key($('overlayBtn'), 'Escape')],
    ['its button', () => $('overlayBtn').click()],
  ])('closes on %s and gives the focus back to VICTORY', (_, close) => {
    wire();
    $('victoryBtn').click();
    close();
    expect(hidden('overlay')).toBe(true);
    expect([$('app').inert, $('mobileConsole').inert]).toEqual([false, false]);
    expect(document.activeElement).toBe($('victoryBtn'));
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
    state.controls.bubbles = 0.5;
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

    state.controls.drain = 0.25; // changed on the 3D pods while the console was closed
    hud.openConsole();
    expect(document.querySelector('[data-stick="drain"] .wheel-val span').textContent).toBe('25');
  });

  it('follows values changed elsewhere while it is open', () => {
    const hud = wire();
    hud.openConsole();
    state.set('heat', 1, 'step');
    state.set('jets', 0.95, 'step');
    hud.update();
    expect($('mobileConsole').querySelector('[data-knob="heat"] .face').style.transform).toBe(
      'rotate(135deg)',
    );
    expect(document.querySelector('[data-stick="jets"] .wheel-val span').textContent).toBe('95');
  });

  it('closes on Escape', () => {
    const hud = wire();
    hud.openConsole();
    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    $('mobileConsole').dispatchEvent(escape);
    expect(shown()).toEqual({ victory: true, control: true, console: false });
  });

  it('closes when the window becomes wide, bringing VICTORY and CONTROL back', () => {
    const hud = wire();
    hud.openConsole();
    setWidth(700);
    hud.fitToWindow();
    expect(shown().console).toBe(true);
    setWidth(1024);
    hud.fitToWindow();
    expect(shown()).toEqual({ victory: true, control: true, console: false });
  });

  it('drags a dial with clicks on each 1/20 crossed, capturing the pointer', () => {
    state.controls.bubbles = 0.49;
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
    state.controls.drain = 0.41;
    wire();
    const wheel = document.querySelector('[data-stick="drain"]');
    wheel.dispatchEvent(pointer('pointerdown', { clientY: 400 }));
    wheel.dispatchEvent(pointer('pointermove', { clientY: 400 - 6.6 })); // 0.41 -> 0.44
    expect(state.drain).toBeCloseTo(0.44, 9);
    expect(sound.click).not.toHaveBeenCalled();
    expect(wheel.querySelector('.wheel-val span').textContent).toBe('44');
  });

  it('steers a focused dial or wheel by keys, announcing its value, and keeps the keys', () => {
    state.controls.heat = 0.5;
    state.controls.jets = 0.97;
    wire();
    const dial = document.querySelector('[data-knob="heat"]');
    const wheel = document.querySelector('[data-stick="jets"]');
    expect([dial.getAttribute('aria-valuenow'), wheel.getAttribute('aria-valuenow')]).toEqual([
      '50',
      '97',
    ]);
    const key = (element, name) => {
      const event = new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true });
      element.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(key(dial, 'ArrowUp')).toBe(true);
    expect([state.heat, dial.getAttribute('aria-valuenow')]).toEqual([0.55, '55']);
    expect(sound.click).toHaveBeenCalledTimes(1);
    key(dial, 'PageDown');
    expect(state.heat).toBeCloseTo(0.35, 9);
    key(dial, 'End');
    expect([state.heat, dial.querySelector('.face').style.transform]).toEqual([
      1,
      'rotate(135deg)',
    ]);
    expect(key(wheel, 'ArrowRight')).toBe(true);
    expect([state.jets, wheel.querySelector('.wheel-val span').textContent]).toEqual([1, '100']);
    key(wheel, 'Home');
    expect([state.jets, wheel.getAttribute('aria-valuenow')]).toEqual([0, '0']);
    // other keys belong to the page: VICTORY, selecting a control...
    expect([key(dial, 'v'), key(dial, '3'), key(wheel, 'Tab')]).toEqual([false, false, false]);
    expect(state.knobsTurned).toBe(0);
  });
});

describe('mode tag', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('shows each pressed level until 1.8 s after the last press', () => {
    const hud = wire();
    hud.flashModeTag('low');
    expect([$('modeTag').textContent, hidden('modeTag')]).toEqual(['LOW', false]);
    vi.advanceTimersByTime(1000);
    hud.flashModeTag('medium');
    expect($('modeTag').textContent).toBe('MEDIUM');
    vi.advanceTimersByTime(1700);
    expect(hidden('modeTag')).toBe(false);
    vi.advanceTimersByTime(100);
    expect(hidden('modeTag')).toBe(true);
  });
});
