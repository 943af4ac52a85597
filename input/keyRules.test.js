import { describe, expect, it } from 'vitest';
import { keyAction } from './keyRules.js';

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
