import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Readout } from './Readout.js';

function fakeElement() {
  const classes = new Set();
  return {
    textContent: '',
    classList: { add: (c) => classes.add(c), remove: (c) => classes.delete(c) },
    shown: () => classes.has('shown'),
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('Readout', () => {
  it('shows the control and fades 1.5 s after the last change', () => {
    const element = fakeElement();
    const readout = new Readout(element);
    readout.show('drain', 0.95);
    expect([element.textContent, element.shown()]).toEqual(['DRAIN 95', true]);
    vi.advanceTimersByTime(1000);
    readout.show('drain', 0.9);
    vi.advanceTimersByTime(1400);
    expect([element.textContent, element.shown()]).toEqual(['DRAIN 90', true]);
    vi.advanceTimersByTime(100);
    expect(element.shown()).toBe(false);
  });
});
