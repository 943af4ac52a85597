// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';
import { STORAGE_NOTE, showStorageNote } from './storageNote.js';

const PAGE = readFileSync(join(import.meta.dirname, 'index.html'), 'utf8');
const BODY = PAGE.slice(PAGE.indexOf('<body>') + 6, PAGE.indexOf('</body>'));
const notes = () => document.querySelectorAll('#qualityChip .mc-qnote');

beforeEach(() => {
  document.body.innerHTML = BODY;
});

describe('showStorageNote', () => {
  it('says in the chip, once, that the level is not kept when storage lives in memory', () => {
    showStorageNote(document, 'memory');
    expect([...notes()].map((note) => [note.textContent, note.title])).toEqual([
      [STORAGE_NOTE.text, STORAGE_NOTE.title],
    ]);
    // the chip's buttons are untouched
    expect(document.querySelectorAll('#qualityChip button')).toHaveLength(4);
  });

  it.each([null, undefined, 'disk', ''])('adds nothing when the host says %s', (storage) => {
    expect(showStorageNote(document, storage)).toBeNull();
    expect(notes()).toHaveLength(0);
  });
});
