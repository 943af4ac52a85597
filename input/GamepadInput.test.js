import { beforeEach, describe, expect, it, vi } from 'vitest';
import { GamepadInput } from './GamepadInput.js';
import { Tub } from '../state/Tub.js';

let tub;
let sound;
let hud;
let quality;
let readout;
let pads;
let input;

/** A standard-mapping pad at rest. */
function makePad() {
  return {
    connected: true,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
  };
}

function frames(n, dt = 0.05) {
  for (let i = 0; i < n; i++) input.poll(dt);
}

function tap(pad, index) {
  pad.buttons[index].pressed = true;
  input.poll(0.05);
  pad.buttons[index].pressed = false;
  input.poll(0.05);
}

beforeEach(() => {
  sound = { click: vi.fn() };
  tub = new Tub(sound);
  hud = {
    resultOpen: false,
    isResultOpen: () => hud.resultOpen,
    pressVictory: vi.fn(() => (hud.resultOpen = true)),
    closeResult: vi.fn(() => (hud.resultOpen = false)),
    toggleMute: vi.fn(),
  };
  quality = { stepQuality: vi.fn() };
  readout = { show: vi.fn() };
  pads = [null, null, null, null];
  const navigator = { getGamepads: () => pads };
  input = new GamepadInput({ tub, hud, quality, readout, navigator });
  input.connect();
});

describe('GamepadInput sticks', () => {
  it('raises JETS at 0.6 per second when the left stick is fully up', () => {
    const pad = (pads[0] = makePad());
    pad.axes[1] = -1;
    frames(10); // half a second of frame time
    expect(tub.jets).toBeCloseTo(0.4 + 0.3, 9);
    expect(tub.leanOf('jets')).toBe(1);
    expect(readout.show).toHaveBeenLastCalledWith('jets', tub.jets);
  });

  it('ignores a stick inside the dead zone', () => {
    const pad = (pads[1] = makePad());
    pad.axes[3] = 0.14;
    frames(20);
    expect(tub.drain).toBe(1);
    expect(readout.show).not.toHaveBeenCalled();
  });

  it('counts one steer per push that changed the value, on its return to centre', () => {
    const pad = (pads[0] = makePad());
    pad.axes[3] = 1; // right stick down: DRAIN falls
    frames(40);
    expect(tub.drain).toBe(0);
    expect(tub.knobsTurned).toBe(0);
    pad.axes[3] = 0;
    frames(1);
    expect(tub.knobsTurned).toBe(1);
    expect(tub.leanOf('drain')).toBe(0);
    pad.axes[3] = 1; // already empty: this push changes nothing
    frames(5);
    pad.axes[3] = 0;
    frames(1);
    expect(tub.knobsTurned).toBe(1);
  });

  it('ends a push when the pad disconnects, and does nothing without pads', () => {
    const pad = (pads[0] = makePad());
    pad.axes[1] = -1;
    frames(2);
    pads[0] = null;
    frames(1);
    expect(tub.knobsTurned).toBe(1);
    expect(tub.leanOf('jets')).toBe(0);
    input = new GamepadInput({ tub, hud, quality, readout, navigator: {} });
    input.connect();
    expect(() => frames(3)).not.toThrow();
  });

  it('lets a push go when disconnected, and reads nothing after', () => {
    const pad = (pads[0] = makePad());
    pad.axes[1] = -1;
    frames(2);
    input.disconnect();
    expect(tub.knobsTurned).toBe(1);
    expect(tub.leanOf('jets')).toBe(0);
    const jets = tub.jets;
    frames(5);
    expect(tub.jets).toBe(jets);
  });
});

describe('GamepadInput buttons', () => {
  it('D-pad chooses among the knobs and steps the chosen one, one click and steer each', () => {
    const pad = (pads[0] = makePad());
    tap(pad, 15); // right: HEAT
    expect(readout.show).toHaveBeenLastCalledWith('heat', 0.55);
    tap(pad, 12); // up
    expect(tub.heat).toBeCloseTo(0.6, 12);
    tap(pad, 14); // left: BUBBLES
    tap(pad, 14); // stays on BUBBLES
    tap(pad, 13); // down
    expect(tub.bubbles).toBeCloseTo(0.55, 12);
    expect(tub.knobsTurned).toBe(2);
    expect(sound.click).toHaveBeenCalledTimes(2);
  });

  it('acts once per press, however long a button is held', () => {
    const pad = (pads[0] = makePad());
    pad.buttons[0].pressed = true;
    frames(10);
    expect(hud.pressVictory).toHaveBeenCalledTimes(1);
    expect(hud.closeResult).not.toHaveBeenCalled();
  });

  it('A closes the result card when it shows; other buttons wait', () => {
    const pad = (pads[0] = makePad());
    tap(pad, 0);
    expect(hud.resultOpen).toBe(true);
    tap(pad, 5);
    pad.axes[1] = -1;
    frames(3);
    expect(quality.stepQuality).not.toHaveBeenCalled();
    expect(tub.jets).toBe(0.4);
    pad.axes[1] = 0;
    tap(pad, 0);
    expect(hud.resultOpen).toBe(false);
  });

  it.each([
    [9, 'toggleMute', []],
    [4, 'stepQuality', [-1]],
    [5, 'stepQuality', [1]],
  ])('button %s calls %s', (index, method, args) => {
    const pad = (pads[2] = makePad());
    tap(pad, index);
    const target = method === 'stepQuality' ? quality : hud;
    expect(target[method]).toHaveBeenCalledWith(...args);
  });
});
