// The sound engine with Chromium's real Web Audio: no audio context until the first
// press on the stage, which opens one and loads the ambience clip exactly once, and
// the clip decodes into the loop. Run `npm run build` first.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  DIST,
  QUALITY_LINE,
  animationFrames,
  useBrowserSession,
  waitForConsole,
} from '../support/harness.js';

const CLIP = '/audio/jacuzzi-ambience.mp3';
// 669 frames of 1152 samples at 32 kHz; decoders that trim the encoder's gapless
// delay and padding report a little less (Chromium: 24.012 s)
const CLIP_SECONDS = 24.08;

const session = useBrowserSession();

/**
 * Opens the page with every audio context the page creates, and every buffer source
 * it makes, recorded on `window.__audio` before the page's own script runs.
 */
async function openRecordingPage() {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    const NativeAudioContext = window.AudioContext;
    const record = { contexts: [], sources: [] };
    window.__audio = record;
    window.AudioContext = class extends NativeAudioContext {
      constructor(...args) {
        super(...args);
        record.contexts.push(this);
      }

      createBufferSource() {
        const source = super.createBufferSource();
        record.sources.push(source);
        return source;
      }
    };
  });
  const page = await context.newPage();
  const consoleLines = [];
  const errors = [];
  page.on('console', (msg) => consoleLines.push({ type: msg.type(), text: msg.text() }));
  page.on('pageerror', (err) => errors.push(err));
  await page.goto(session.server.url, { waitUntil: 'load', timeout: 90000 });
  await waitForConsole(consoleLines, QUALITY_LINE);
  return { page, context, errors };
}

const clipRequests = () => session.server.requests.filter((p) => p === CLIP).length;

/** The recorded audio activity of the page. */
const audioRecord = (page) =>
  page.evaluate(() => ({
    contexts: window.__audio.contexts.length,
    loops: window.__audio.sources.filter((s) => s.loop && s.buffer).length,
    duration: window.__audio.sources[0]?.buffer?.duration ?? null,
    channels: window.__audio.sources[0]?.buffer?.numberOfChannels ?? null,
  }));

/** Reads the first MPEG audio frame header after any ID3v2 tag. */
function firstFrameHeader(bytes) {
  let i = 0;
  if (bytes.subarray(0, 3).toString('latin1') === 'ID3') {
    // the tag size is "synchsafe": four 7-bit groups
    i = 10 + bytes.subarray(6, 10).reduce((size, b) => (size << 7) | (b & 0x7f), 0);
  }
  while (i + 4 <= bytes.length && !(bytes[i] === 0xff && (bytes[i + 1] & 0xe0) === 0xe0)) i++;
  const [, b1, b2, b3] = bytes.subarray(i, i + 4);
  return {
    mpeg1: ((b1 >> 3) & 3) === 3,
    layer3: ((b1 >> 1) & 3) === 1,
    kbps: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320][b2 >> 4],
    sampleRate: [44100, 48000, 32000][(b2 >> 2) & 3],
    mono: b3 >> 6 === 3,
  };
}

describe('ambience in the browser', () => {
  it('opens the audio context and loads the clip only on the first press on the stage', async () => {
    const opened = await openRecordingPage();
    const { page } = opened;
    try {
      expect(await audioRecord(page)).toMatchObject({ contexts: 0, loops: 0 });
      expect(clipRequests()).toBe(0);

      // raw presses (the busy software renderer can starve Playwright's stability wait)
      const pressStage = async (x, y) => {
        const onCanvas = await page.evaluate(
          ([px, py]) => document.elementFromPoint(px, py)?.matches('#stage canvas') ?? false,
          [x, y],
        );
        expect(onCanvas).toBe(true);
        await page.mouse.click(x, y);
      };
      await pressStage(640, 160);
      await expect.poll(() => clipRequests(), { timeout: 10000 }).toBe(1);
      // the decoded clip starts looping; a failed decode would leave no loop
      await expect.poll(async () => (await audioRecord(page)).loops, { timeout: 30000 }).toBe(1);

      await pressStage(900, 160);
      // the press's handler has run once the next frames are drawn
      await animationFrames(page, 3);
      const record = await audioRecord(page);
      expect(record.contexts).toBe(1);
      expect(record.loops).toBe(1);
      expect(Math.abs(record.duration - CLIP_SECONDS)).toBeLessThan(0.1);
      expect(record.channels).toBe(1);
      expect(clipRequests()).toBe(1);
      expect(opened.errors).toEqual([]);
    } finally {
      await opened.context.close();
    }
  });

  it('ships the clip as MPEG-1 Layer III, 64 kbit/s, 32 kHz, mono', () => {
    const header = firstFrameHeader(readFileSync(join(DIST, CLIP)));
    expect(header).toEqual({ mpeg1: true, layer3: true, kbps: 64, sampleRate: 32000, mono: true });
  });
});
