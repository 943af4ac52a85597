// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Readout } from './Readout.js';

const PAGE = readFileSync(join(import.meta.dirname, 'index.html'), 'utf8');
const BODY = PAGE.slice(PAGE.indexOf('<body>') + 6, PAGE.indexOf('</body>'));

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

describe('Readout in the page', () => {
  const $ = (id) => document.getElementById(id);
  let readout;

  beforeEach(() => {
    document.body.innerHTML = BODY;
    // jsdom lays nothing out: the readout's own place, and the console's box when shown
    const style = document.createElement('style');
    style.textContent = '#readout { position: fixed; bottom: 96px; }';
    document.head.replaceChildren(style);
    window.innerHeight = 640;
    vi.spyOn($('mobileConsole'), 'getBoundingClientRect').mockImplementation(() =>
      $('mobileConsole').classList.contains('hidden')
        ? { top: 0, height: 0 }
        : { top: 453, height: 187 },
    );
    readout = new Readout($('readout'));
  });

  const shown = () => $('readout').classList.contains('shown');

  it('sits at its own place while nothing is open', () => {
    readout.show('heat', 0.5);
    expect([shown(), $('readout').style.bottom, $('readout').className]).toEqual([
      true,
      '',
      'shown',
    ]);
  });

  it('rises above an open console, and comes back down once it is closed', () => {
    $('mobileConsole').classList.remove('hidden');
    readout.show('heat', 0.5);
    expect([shown(), $('readout').style.bottom]).toEqual([true, '199px']);
    expect($('readout').classList.contains('above-console')).toBe(true);
    $('mobileConsole').classList.add('hidden');
    readout.show('heat', 0.55);
    expect([$('readout').style.bottom, $('readout').classList.contains('above-console')]).toEqual([
      '',
      false,
    ]);
  });

  it('does not show over the result card, and stops showing when the card opens', () => {
    readout.show('drain', 0.9);
    $('overlay').classList.remove('hidden');
    readout.show('drain', 0.85);
    expect(shown()).toBe(false);
    vi.advanceTimersByTime(2000);
    $('overlay').classList.add('hidden');
    readout.show('drain', 0.8);
    expect([shown(), $('readout').textContent]).toEqual([true, 'DRAIN 80']);
  });
});
