// The side-by-side table: one row per figure, min / median / max for each engine and
// the ratio of the medians (native ÷ Chromium; below 1 means the desktop window uses less).
import { formatSummary, ratioOfMedians, summarize } from './stats.js';

function row(label, native, chromium, digits) {
  const n = summarize(native);
  const c = summarize(chromium);
  return [label, formatSummary(n, digits), formatSummary(c, digits), ratioOfMedians(n, c)];
}

function tiers(levelRuns) {
  return [...new Set(levelRuns.map((r) => r.tier))].join('/');
}

export function printTable(results, config) {
  const { native, chromium } = results;
  const pick = (engine, key) => engine.runs.map((r) => r[key]);
  const rows = [
    row(
      'cold launch → first scene (s)',
      pick(native, 'firstScene'),
      pick(chromium, 'firstScene'),
      1,
    ),
    row(
      'warm launch → first scene (s)',
      pick(native, 'warmFirstScene'),
      pick(chromium, 'warmFirstScene'),
      1,
    ),
    row(
      'longest main-thread stall, cold start (ms)',
      pick(native, 'startStall'),
      pick(chromium, 'startStall'),
      0,
    ),
    row(
      'longest main-thread stall, warm start (ms)',
      pick(native, 'warmStartStall'),
      pick(chromium, 'warmStartStall'),
      0,
    ),
    row(
      `PSS at ${config.earlySeconds} s (MB)`,
      pick(native, 'pssEarly'),
      pick(chromium, 'pssEarly'),
      0,
    ),
    row(`PSS at ${config.seconds} s (MB)`, pick(native, 'pssLate'), pick(chromium, 'pssLate'), 0),
    row(
      `CPU ${config.earlySeconds}–${config.seconds} s (% of a core)`,
      pick(native, 'cpu'),
      pick(chromium, 'cpu'),
      0,
    ),
    row(
      `fps ${config.earlySeconds}–${config.seconds} s ("medium" stored; tier ${tiers(native.runs)} | ${tiers(chromium.runs)})`,
      pick(native, 'fps'),
      pick(chromium, 'fps'),
      2,
    ),
    row(
      `pixel ratio at ${config.seconds} s (the floor's follows the frame time)`,
      pick(native, 'pixelRatio'),
      pick(chromium, 'pixelRatio'),
      2,
    ),
  ];
  if (config.change) {
    const to = config.change.level;
    const switched = (engine, key) => engine.switches.map((s) => s[key]);
    rows.push(
      row(
        `longest frame, medium → ${to} (ms)`,
        switched(native, 'longestFrameMs'),
        switched(chromium, 'longestFrameMs'),
        0,
      ),
      row(
        `last picture held, medium → ${to} (ms)`,
        switched(native, 'heldMs'),
        switched(chromium, 'heldMs'),
        0,
      ),
    );
  }
  for (const level of config.levels) {
    const n = native.levels[level] ?? [];
    const c = chromium.levels[level] ?? [];
    const label = `fps "${level}" (tier ${tiers(n)} | ${tiers(c)})`;
    rows.push(
      row(
        label,
        n.map((r) => r.fps),
        c.map((r) => r.fps),
        2,
      ),
    );
  }
  const header = [
    'figure',
    'native min / median / max',
    'chromium min / median / max',
    'native÷chromium',
  ];
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => r[i].length)));
  const line = (cells) => cells.map((c, i) => c.padEnd(widths[i])).join('  ');
  console.log(`\nside by side, ${config.runs} runs each (alternating), one Xvfb, 1280×800:`);
  console.log(line(header));
  console.log(line(widths.map((w) => '-'.repeat(w))));
  for (const r of rows) console.log(line(r));
  console.log(
    `level rows: ${config.levelSeconds} s counted after the first scene + ${config.settleSeconds} s;` +
      ' tiers are the ones the adaptive downgrade ended at (native | chromium)',
  );
}
