// The byte layout of the ambience clip: a 44-byte ID3v2.4 tag carrying one
// encoder-settings frame (TSSE), then constant-rate MPEG-1 Layer III frames
// (64 kbit/s, 32 kHz, mono, never padded: 288 bytes each), the first of them the
// encoder's Info frame. Nothing follows the last frame.

export const FRAME_BYTES = 288;
export const SAMPLES_PER_FRAME = 1152;
export const SAMPLE_RATE = 32000;
export const TAG_BYTES = 44;
export const ENCODER_SETTINGS = 'LAME3.100 CBR 64k mono';

const TAG_HEADER_BYTES = 10;
const FRAME_HEADER_BYTES = 10;
// Info/Xing tag position in a mono MPEG-1 Layer III frame: 4 header bytes, 17 side-info bytes.
const INFO_OFFSET = 4 + 17;
const TEXT_UTF8 = 3;

function syncsafe(n) {
  if (n < 0 || n >= 1 << 28) throw new RangeError(`size ${n} does not fit a syncsafe integer`);
  return [(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f];
}

function readSyncsafe(bytes, at) {
  for (let i = 0; i < 4; i++) {
    if (bytes[at + i] & 0x80) throw new Error(`byte ${at + i} breaks the syncsafe size`);
  }
  return (bytes[at] << 21) | (bytes[at + 1] << 14) | (bytes[at + 2] << 7) | bytes[at + 3];
}

/** ID3v2.4.0 tag with one TSSE frame: UTF-8 text, NUL-terminated, no flags. */
export function encoderSettingsTag(text = ENCODER_SETTINGS) {
  const body = Buffer.concat([
    Buffer.from([TEXT_UTF8]),
    Buffer.from(text, 'utf8'),
    Buffer.from([0]),
  ]);
  const frame = Buffer.concat([
    Buffer.from('TSSE', 'ascii'),
    Buffer.from(syncsafe(body.length)),
    Buffer.from([0, 0]),
    body,
  ]);
  const header = Buffer.concat([
    Buffer.from('ID3', 'ascii'),
    Buffer.from([4, 0, 0]),
    Buffer.from(syncsafe(frame.length)),
  ]);
  return Buffer.concat([header, frame]);
}

/** Fields of one MPEG audio frame header, or null when `at` holds no frame sync. */
export function readFrameHeader(bytes, at) {
  if (at + 4 > bytes.length || bytes[at] !== 0xff || (bytes[at + 1] & 0xe0) !== 0xe0) return null;
  const b1 = bytes[at + 1];
  const b2 = bytes[at + 2];
  const b3 = bytes[at + 3];
  return {
    version: (b1 >> 3) & 3, // 3 = MPEG-1
    layer: (b1 >> 1) & 3, // 1 = Layer III
    crc: (b1 & 1) === 0,
    bitrateIndex: b2 >> 4, // 5 = 64 kbit/s for MPEG-1 Layer III
    rateIndex: (b2 >> 2) & 3, // 2 = 32 kHz for MPEG-1
    padding: (b2 >> 1) & 1,
    channelMode: b3 >> 6, // 3 = single channel
  };
}

/**
 * Checks every rule of the clip's layout and returns what it found; throws with
 * the first rule that fails.
 */
export function inspectClip(bytes, expectedFrames) {
  const fail = (message) => {
    throw new Error(`ambience clip: ${message}`);
  };
  if (bytes.length < TAG_BYTES + FRAME_BYTES) fail(`only ${bytes.length} bytes`);

  if (Buffer.from(bytes.subarray(0, 3)).toString('latin1') !== 'ID3')
    fail('no ID3v2 tag at the start');
  if (bytes[3] !== 4 || bytes[4] !== 0) fail(`ID3v2.${bytes[3]}.${bytes[4]}, expected 2.4.0`);
  if (bytes[5] !== 0) fail(`ID3 flags ${bytes[5]}, expected none`);
  const tagSize = TAG_HEADER_BYTES + readSyncsafe(bytes, 6);
  if (tagSize !== TAG_BYTES) fail(`tag of ${tagSize} bytes, expected ${TAG_BYTES}`);
  const frameId = Buffer.from(bytes.subarray(10, 14)).toString('latin1');
  if (frameId !== 'TSSE') fail(`tag frame ${frameId}, expected TSSE`);
  const frameSize = readSyncsafe(bytes, 14);
  if (TAG_HEADER_BYTES + FRAME_HEADER_BYTES + frameSize !== TAG_BYTES) {
    fail(`TSSE frame of ${frameSize} bytes does not fill the tag`);
  }
  if (bytes[20] !== TEXT_UTF8) fail(`TSSE text encoding ${bytes[20]}, expected UTF-8`);
  const settings = Buffer.from(bytes.subarray(21, TAG_BYTES)).toString('utf8').replace(/\0+$/, '');

  const audioBytes = bytes.length - TAG_BYTES;
  if (audioBytes % FRAME_BYTES !== 0) {
    fail(`${audioBytes} audio bytes are not whole ${FRAME_BYTES}-byte frames (trailing data?)`);
  }
  const frames = audioBytes / FRAME_BYTES;
  for (let i = 0; i < frames; i++) {
    const at = TAG_BYTES + i * FRAME_BYTES;
    const h = readFrameHeader(bytes, at);
    if (!h) fail(`no frame sync at frame ${i} (byte ${at})`);
    const bad =
      (h.version !== 3 && 'not MPEG-1') ||
      (h.layer !== 1 && 'not Layer III') ||
      (h.bitrateIndex !== 5 && 'not 64 kbit/s') ||
      (h.rateIndex !== 2 && 'not 32 kHz') ||
      (h.padding !== 0 && 'padded') ||
      (h.channelMode !== 3 && 'not mono');
    if (bad) fail(`frame ${i} is ${bad}`);
  }

  const first = TAG_BYTES + INFO_OFFSET + (readFrameHeader(bytes, TAG_BYTES).crc ? 2 : 0);
  const infoTag = Buffer.from(bytes.subarray(first, first + 4)).toString('latin1');
  if (infoTag !== 'Info' && infoTag !== 'Xing') fail('the first frame is not an Info/Xing frame');
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const flags = view.getUint32(first + 4);
  let at = first + 8;
  let infoFrames = null;
  if (flags & 1) {
    infoFrames = view.getUint32(at);
    at += 4;
  }
  if (flags & 2) at += 4;
  if (flags & 4) at += 100;
  if (flags & 8) at += 4;
  let delay = null;
  let padding = null;
  if (Buffer.from(bytes.subarray(at, at + 4)).toString('latin1') === 'LAME') {
    const d = at + 21;
    delay = (bytes[d] << 4) | (bytes[d + 1] >> 4);
    padding = ((bytes[d + 1] & 0x0f) << 8) | bytes[d + 2];
  }

  const tail = Buffer.from(bytes.subarray(bytes.length - 128, bytes.length - 125)).toString(
    'latin1',
  );
  if (tail === 'TAG') fail('a trailing ID3v1 tag follows the frames');
  if (expectedFrames !== undefined && frames !== expectedFrames) {
    fail(`${frames} frames, expected ${expectedFrames}`);
  }
  // The encoder counts the audio frames only, not the Info frame itself.
  if (infoFrames !== null && infoFrames !== frames - 1) {
    fail(`the Info frame counts ${infoFrames} audio frames, the file holds ${frames - 1}`);
  }

  const audioSamples = (frames - 1) * SAMPLES_PER_FRAME;
  return {
    bytes: bytes.length,
    tagSize,
    settings,
    infoTag,
    frames,
    seconds: (frames * SAMPLES_PER_FRAME) / SAMPLE_RATE,
    delay,
    padding,
    // Samples of the original signal once a gapless decoder drops delay and padding.
    signalSamples: delay === null ? null : audioSamples - delay - padding,
  };
}
