import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { inspectClip, TAG_BYTES } from '../../tools/ambience/clipFormat.mjs';

const CLIP = resolve(import.meta.dirname, '../../page/public/audio/jacuzzi-ambience.mp3');

describe('the committed ambience clip', () => {
  const bytes = new Uint8Array(readFileSync(CLIP));

  it('is an ID3v2.4 tag and 669 constant-rate 64 kbit/s 32 kHz mono frames', () => {
    const clip = inspectClip(bytes, 669);
    expect(clip.tagSize).toBe(44);
    expect(clip.infoTag).toBe('Info');
    expect(clip.seconds).toBeCloseTo(24.084, 3);
    expect(clip.bytes).toBe(44 + 669 * 288);
  });

  it('loops whole: delay and padding leave a signal of whole frames', () => {
    const clip = inspectClip(bytes, 669);
    expect(clip.signalSamples % 1152).toBe(0);
  });

  it.each([
    ['an ID3v2.3 tag', (b) => (b[3] = 3)],
    ['a padded frame', (b) => (b[TAG_BYTES + 288 * 5 + 2] |= 0x02)],
    ['a stereo frame', (b) => (b[TAG_BYTES + 288 * 7 + 3] &= 0x3f)],
  ])('the checker rejects %s', (_, spoil) => {
    const copy = bytes.slice();
    spoil(copy);
    expect(() => inspectClip(copy, 669)).toThrow(/ambience clip/);
  });

  it('the checker rejects a trailing byte', () => {
    const longer = new Uint8Array(bytes.length + 1);
    longer.set(bytes);
    expect(() => inspectClip(longer, 669)).toThrow(/trailing/);
  });
});
