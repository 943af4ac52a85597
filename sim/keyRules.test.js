import { describe, expect, it } from 'vitest';
import { keyAction, readoutText } from './keyRules.js';

describe('keyAction', () => {
  it.each([
    ['1', {}, { type: 'select', index: 0 }],
    ['5', {}, { type: 'select', index: 4 }],
    ['6', {}, null],
    ['ArrowUp', {}, { type: 'adjust', direction: 1 }],
    ['+', {}, { type: 'adjust', direction: 1 }],
    ['=', {}, { type: 'adjust', direction: 1 }],
    ['ArrowDown', {}, { type: 'adjust', direction: -1 }],
    ['-', {}, { type: 'adjust', direction: -1 }],
    ['v', {}, { type: 'victory' }],
    ['V', {}, { type: 'victory' }],
    ['m', {}, { type: 'mute' }],
    ['Q', {}, { type: 'quality' }],
    ['h', {}, { type: 'hint' }],
    ['?', {}, { type: 'hint' }],
    ['Escape', {}, { type: 'close' }],
    ['F5', {}, { type: 'refuse' }],
    ['r', { ctrlKey: true }, { type: 'refuse' }],
    ['R', { ctrlKey: true }, { type: 'refuse' }],
    ['ArrowLeft', { altKey: true }, { type: 'refuse' }],
    ['ArrowRight', { altKey: true }, { type: 'refuse' }],
    ['Backspace', {}, { type: 'refuse' }],
    ['BrowserBack', {}, { type: 'refuse' }],
    ['r', {}, null],
    ['v', { ctrlKey: true }, null],
    ['1', { altKey: true }, null],
    ['ArrowLeft', {}, null],
    [undefined, {}, null],
  ])('%s with %o -> %o', (key, modifiers, action) => {
    expect(keyAction({ key, ...modifiers })).toEqual(action);
  });
});

describe('readoutText', () => {
  it.each([
    ['drain', 0.95, 'DRAIN 95'],
    ['jets', 0.4, 'JETS 40'],
    ['heat', 0.005, 'HEAT 1'],
    ['lights', 0, 'LIGHTS 0'],
  ])('%s at %s reads %s', (key, value, text) => {
    expect(readoutText(key, value)).toBe(text);
  });
});
