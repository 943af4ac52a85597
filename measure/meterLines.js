// The metered build's console lines: printed by its meter in the page, read back by
// tools/benchmark from either engine's log (the native window's stderr, Chromium's log,
// which quotes the message). One format, written and parsed here:
//   quentora-meter first-frame <ms since navigation start> at <epoch ms> size <w>x<h>
//   quentora-meter fps <frames per second> level <stored level> frames <n> ms <ms> pr <ratio>
//   quentora-meter switch to <level> longest-frame <ms> held <ms|never>
//   quentora-meter start-stall <ms>
//   quentora-meter renderer software <bool> caveat-refused <bool> name <renderer's name>
const PREFIX = 'quentora-meter';
const LINE = /quentora-meter (first-frame|fps|switch|renderer|start-stall) ([^"]*)/;

/** The line for each report, from the figures the meter took. */
export const meterLine = {
  firstFrame: ({ sinceNavMs, epochMs, width, height }) =>
    `${PREFIX} first-frame ${Math.round(sinceNavMs)} at ${Math.round(epochMs)} size ${width}x${height}`,
  fps: ({ fps, level, frames, ms, pixelRatio }) =>
    `${PREFIX} fps ${fps.toFixed(1)} level ${level} frames ${frames} ms ${Math.round(ms)} pr ${pixelRatio}`,
  switch: ({ level, longestFrameMs, heldMs }) =>
    `${PREFIX} switch to ${level} longest-frame ${Math.round(longestFrameMs)} held ${
      Number.isFinite(heldMs) ? Math.round(heldMs) : 'never'
    }`,
  startStall: ({ stallMs }) => `${PREFIX} start-stall ${Math.round(stallMs)}`,
  renderer: ({ software, caveatRefused, name }) =>
    `${PREFIX} renderer software ${software} caveat-refused ${caveatRefused} name ${name}`,
};

/** What one line reports, by its kind: the fields of `meterLine`'s argument; null for another line. */
const READERS = {
  'first-frame': (words, value) => ({
    sinceNavMs: Number(words[0]),
    epochMs: Number(value('at')),
    size: value('size'),
  }),
  fps: (words, value) => ({
    fps: Number(words[0]),
    level: value('level'),
    frames: Number(value('frames')),
    ms: Number(value('ms')),
    pixelRatio: Number(value('pr')),
  }),
  switch: (words, value) => ({
    level: value('to'),
    longestFrameMs: Number(value('longest-frame')),
    heldMs: value('held') === 'never' ? NaN : Number(value('held')),
  }),
  'start-stall': (words) => ({ stallMs: Number(words[0]) }),
  renderer: (words, value) => ({
    software: value('software') === 'true',
    caveatRefused: value('caveat-refused') === 'true',
    // the renderer's name may hold spaces: it is the rest of the line
    name: words.slice(words.indexOf('name') + 1).join(' '),
  }),
};

/** The report in a log line, as { kind, ...fields }, or null when it holds none. */
export function parseMeterLine(line) {
  const match = LINE.exec(line);
  if (!match) return null;
  const words = match[2].trim().split(/\s+/);
  const value = (key) => (words.includes(key) ? words[words.indexOf(key) + 1] : undefined);
  return { kind: match[1], ...READERS[match[1]](words, value) };
}
