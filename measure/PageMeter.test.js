import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PageMeter } from './PageMeter.js';
import { parseMeterLine } from './meterLines.js';

/** A window of 800 × 600 whose storage holds `stored`; frames are run by hand. */
function fakeWindow(stored = {}) {
  const frames = [];
  return {
    innerWidth: 800,
    innerHeight: 600,
    localStorage: { getItem: (key) => stored[key] ?? null },
    requestAnimationFrame: (callback) => frames.push(callback),
    runFrame(nowMs) {
      frames.splice(0).forEach((callback) => callback(nowMs));
    },
  };
}

describe('PageMeter', () => {
  let nowMs;
  let printed;

  beforeEach(() => {
    vi.useFakeTimers();
    nowMs = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => nowMs);
    printed = [];
    vi.spyOn(console, 'info').mockImplementation((line) => printed.push(parseMeterLine(line)));
  });

  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  const quality = { pixelRatio: 0.75, onSetQuality: vi.fn() };

  /** Draws a frame every `stepMs` until `untilMs`. */
  function drawFrames(meter, stepMs, untilMs) {
    while (nowMs < untilMs) {
      nowMs += stepMs;
      vi.advanceTimersByTime(stepMs);
      meter.frameDrawn(quality);
    }
  }

  it('reports the first frame, the longest start-up stall, then frames per second', () => {
    const meter = new PageMeter(fakeWindow({ 'quentora.quality': 'low' }));
    meter.scriptStarted();
    // a beat every 50 ms, then the main thread busy for 400 ms before the first picture
    nowMs = 100;
    vi.advanceTimersByTime(100);
    nowMs = 500;
    meter.frameDrawn(quality);
    expect(printed.map((line) => line.kind)).toEqual(['first-frame', 'start-stall']);
    expect(printed[0]).toMatchObject({ sinceNavMs: 500, size: '800x600' });
    expect(printed[1].stallMs).toBe(400);
    drawFrames(meter, 20, 1500);
    expect(printed[2]).toEqual({
      kind: 'fps',
      fps: 50,
      level: 'low',
      frames: 50,
      ms: 1000,
      pixelRatio: 0.75,
    });
  });

  it('keeps its figures to itself: a second meter starts from its own first frame', () => {
    const first = new PageMeter(fakeWindow());
    first.frameDrawn(quality);
    drawFrames(first, 20, 600);
    const second = new PageMeter(fakeWindow());
    second.frameDrawn(quality);
    expect(printed.filter((line) => line.kind === 'first-frame')).toHaveLength(2);
  });

  it('makes the stored quality change and reports how long the last picture stayed', () => {
    const window = fakeWindow({ 'quentora.meter.switch': 'high@2' });
    const meter = new PageMeter(window);
    meter.frameDrawn(quality);
    nowMs = 2000;
    vi.advanceTimersByTime(2000);
    expect(quality.onSetQuality).toHaveBeenCalledWith('high');
    // the new tier's first frame draws 300 ms after the change; display frames run meanwhile
    nowMs = 2300;
    meter.frameDrawn(quality);
    for (let t = 2100; t <= 17100; t += 100) window.runFrame(t);
    expect(printed.at(-1)).toEqual({
      kind: 'switch',
      level: 'high',
      longestFrameMs: 100,
      heldMs: 300,
    });
  });
});
