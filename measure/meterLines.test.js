import { describe, expect, it } from 'vitest';
import { meterLine, parseMeterLine } from './meterLines.js';

describe('meter lines', () => {
  // Each report as the meter prints it and as the bench reads it back.
  const CASES = [
    [
      'firstFrame',
      { sinceNavMs: 812.4, epochMs: 1765600000123.6, width: 1280, height: 800 },
      { kind: 'first-frame', sinceNavMs: 812, epochMs: 1765600000124, size: '1280x800' },
    ],
    [
      'fps',
      { fps: 59.96, level: 'high', frames: 60, ms: 1000.6, pixelRatio: 1.25 },
      { kind: 'fps', fps: 60, level: 'high', frames: 60, ms: 1001, pixelRatio: 1.25 },
    ],
    [
      'switch',
      { level: 'low', longestFrameMs: 33.4, heldMs: 120.5 },
      { kind: 'switch', level: 'low', longestFrameMs: 33, heldMs: 121 },
    ],
    [
      'switch',
      { level: 'low', longestFrameMs: 40, heldMs: NaN },
      { kind: 'switch', level: 'low', longestFrameMs: 40, heldMs: NaN },
    ],
    ['startStall', { stallMs: 250.2 }, { kind: 'start-stall', stallMs: 250 }],
    [
      'renderer',
      { software: true, caveatRefused: false, name: 'ANGLE (Google, SwiftShader Device)' },
      {
        kind: 'renderer',
        software: true,
        caveatRefused: false,
        name: 'ANGLE (Google, SwiftShader Device)',
      },
    ],
  ];

  it.each(CASES)('reads back a %s line as it was printed', (report, figures, read) => {
    expect(parseMeterLine(meterLine[report](figures))).toEqual(read);
  });

  it('finds the report inside an engine log line', () => {
    const printed = meterLine.startStall({ stallMs: 90 });
    const chromium = `[1213/180101.5:INFO:CONSOLE(1)] "${printed}", source: http://127.0.0.1/x.js (1)`;
    expect(parseMeterLine(chromium)).toEqual({ kind: 'start-stall', stallMs: 90 });
    expect(parseMeterLine(`CONSOLE INFO ${printed}`)).toEqual({ kind: 'start-stall', stallMs: 90 });
  });

  it('reads nothing from other lines', () => {
    expect(parseMeterLine('[QUENTORA] quality level 3 (high)')).toBeNull();
    expect(parseMeterLine('quentora-meter unknown 12')).toBeNull();
  });
});
