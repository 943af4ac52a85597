// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';
import { LoadingView } from './LoadingView.js';

const PAGE = readFileSync(join(import.meta.dirname, 'index.html'), 'utf8');
const BODY = PAGE.slice(PAGE.indexOf('<body>') + 6, PAGE.indexOf('</body>'));

const $ = (id) => document.getElementById(id);
const bar = (id) => ({
  percent: $(id).getAttribute('aria-valuenow'),
  fill: $(id).querySelector('.progress-fill').style.transform,
  hidden: $(id).classList.contains('hidden'),
  done: $(id).classList.contains('done'),
});

beforeEach(() => {
  document.body.innerHTML = BODY;
});

describe('LoadingView', () => {
  it('fills the start indicator with each step and lifts it, full, on the first picture', () => {
    const view = new LoadingView(document);
    const shown = [];
    for (const share of [0, 0.1, 0.55, 0.999]) {
      view.compiling(share);
      shown.push(bar('loading'));
    }
    expect(shown.map((s) => [s.percent, s.fill, s.done])).toEqual([
      ['0', 'scaleX(0)', false],
      ['10', 'scaleX(0.1)', false],
      ['55', 'scaleX(0.55)', false],
      ['99', 'scaleX(0.99)', false],
    ]);
    view.drawn();
    expect(bar('loading')).toMatchObject({ percent: '100', fill: 'scaleX(1)', done: true });
    // the start's bar stays down; later compiles belong to the quality change's bar
    view.compiling(0.2);
    expect(bar('loading').percent).toBe('100');
  });

  it("shows a quality change's bar over the last picture until the next one, as often as asked", () => {
    const view = new LoadingView(document);
    view.drawn();
    expect(bar('tierProgress').hidden).toBe(true);
    for (const round of [1, 2]) {
      view.compiling(0.3);
      expect(bar('tierProgress'), `round ${round}`).toMatchObject({ percent: '30', hidden: false });
      view.compiling(0.8);
      expect(bar('tierProgress').percent).toBe('80');
      view.drawn();
      expect(bar('tierProgress')).toMatchObject({ percent: '100', hidden: true });
    }
  });

  it('without WebGL puts the notice in place of the indicator', () => {
    new LoadingView(document).showNoWebGL();
    expect([bar('loading').hidden, $('nogl').classList.contains('hidden')]).toEqual([true, false]);
  });
});
