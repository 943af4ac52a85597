// Side by side on one Xvfb: the desktop window and the same page in a Chromium app
// window, alternating launches, each from a fresh home/profile (a cold start, every shader
// cache empty); each long run is followed by a warm start from the same home/profile.
// Prints every run as it ends, then min / median / max of each figure and the
// native ÷ Chromium ratio.
//
//   node tools/benchmark/sideBySide.js <native executable> <metered page folder>
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { benchConfig } from './lib/config.js';
import { startDisplay } from './lib/display.js';
import { launchChromium, launchNative } from './lib/engines.js';
import { CLOCK_TICKS, treeCpuTicks, treePss } from './lib/processTree.js';
import { printTable } from './lib/report.js';
import { sleep } from './lib/stats.js';
import { benchSeedRoute } from '../../tests/support/benchSeed.js';
import { startServer } from '../../tests/support/pageServer.js';

const ENGINES = ['native', 'chromium'];
const MIN_REPORTS = 3;
/** How long the metered page watches the frames after a quality change (its SWITCH_WATCH_MS). */
const SWITCH_WATCH_SECONDS = 15;
const config = benchConfig();
const [executable, pageDir] = process.argv.slice(2).map((p) => resolve(p));
const workRoot = mkdtempSync(join(tmpdir(), 'quentora-bench-'));
let launches = 0;

/** A launch from a new work folder, or from `workDir` again for a warm start. */
function launch(engine, env, { level, change, workDir } = {}) {
  workDir ??= join(workRoot, `${engine}-${(launches += 1)}`);
  return engine === 'native'
    ? launchNative({ executable, display: env.display, workDir, level, change })
    : launchChromium({ serverUrl: env.serverUrl, display: env.display, workDir, level, change });
}

function megabytes(kb) {
  return kb / 1024;
}

function topProcesses(byName) {
  return Object.entries(byName)
    .sort((a, b) => b[1] - a[1])
    .map(([name, kb]) => `${name} ${megabytes(kb).toFixed(0)}`)
    .join(', ');
}

/**
 * A second launch from a finished run's home/profile, with its shader caches filled: launch
 * to first scene and the main thread's longest stall until then.
 */
async function measureWarmStart(engine, env, workDir) {
  const session = launch(engine, env, { workDir });
  await session.waitForFirstFrame(config.firstFrameTimeoutSeconds * 1000);
  const start = { seconds: session.firstSceneSeconds, stallMs: session.startStallMs };
  await session.stop();
  return start;
}

/**
 * One long run at the stored default, a cold start: first scene, the main thread's longest
 * stall before it, memory early and late, CPU, frame rate; then a warm start.
 */
async function measureRun(engine, env) {
  const session = launch(engine, env);
  await session.waitForFirstFrame(config.firstFrameTimeoutSeconds * 1000);
  await session.waitUntil(session.launchEpoch + config.earlySeconds * 1000);
  const early = { at: Date.now(), pss: treePss(session.pid), ticks: treeCpuTicks(session.pid) };
  await session.waitUntil(session.launchEpoch + config.seconds * 1000);
  const late = { at: Date.now(), pss: treePss(session.pid), ticks: treeCpuTicks(session.pid) };
  const run = {
    firstScene: session.firstSceneSeconds,
    startStall: session.startStallMs,
    pssEarly: megabytes(early.pss.totalKb),
    pssLate: megabytes(late.pss.totalKb),
    cpu: ((late.ticks - early.ticks) / CLOCK_TICKS / ((late.at - early.at) / 1000)) * 100,
    fps: session.fpsBetween(early.at, late.at),
    tier: session.lastTier,
    // where the software floor's dynamic resolution stands at the end
    pixelRatio: session.fpsSamples.at(-1)?.pixelRatio ?? NaN,
    software: session.software,
    size: session.firstFrame?.size,
    exitedEarly: session.exited,
  };
  await session.stop();
  const warm = await measureWarmStart(engine, env, session.workDir);
  run.warmFirstScene = warm.seconds;
  run.warmStartStall = warm.stallMs;
  console.log(
    `  ${engine.padEnd(8)} first scene cold ${run.firstScene?.toFixed(1) ?? '—'} s ` +
      `(stall ${run.startStall ?? '—'} ms), warm ${run.warmFirstScene?.toFixed(1) ?? '—'} s ` +
      `(stall ${run.warmStartStall ?? '—'} ms), ` +
      `PSS ${run.pssEarly.toFixed(0)} → ${run.pssLate.toFixed(0)} MB, CPU ${run.cpu.toFixed(0)} %, ` +
      `${run.fps.toFixed(2)} fps (tier ${run.tier}, pixel ratio ${run.pixelRatio}, ` +
      `${run.size ?? 'no frame'}, ` +
      `${run.software ? 'software' : 'GPU'} profile), ` +
      `load ${loadavg()[0].toFixed(1)}${run.exitedEarly ? ', ENDED EARLY' : ''}`,
  );
  console.log(
    `           PSS at ${config.seconds} s by process (MB): ${topProcesses(late.pss.byName)}`,
  );
  return run;
}

/** A short run started at a stored level: frame rate after the downgrade has settled. */
async function measureLevel(engine, env, level) {
  const session = launch(engine, env, { level });
  const drawn = await session.waitForFirstFrame(config.firstFrameTimeoutSeconds * 1000);
  await sleep(config.settleSeconds * 1000);
  const from = Date.now();
  await sleep(config.levelSeconds * 1000);
  // At a frame or two per second a short window may hold no report at all: wait for a
  // few, up to as long again.
  const deadline = Date.now() + config.levelSeconds * 1000;
  while (drawn && session.reportsSince(from) < MIN_REPORTS && Date.now() < deadline) {
    await sleep(250);
  }
  const fps = drawn ? session.fpsBetween(from, Date.now()) : NaN;
  const seen = session.fpsSamples.at(-1)?.level;
  await session.stop();
  const mismatch = seen && seen !== level ? ` (page read level ${seen}!)` : '';
  console.log(
    `  ${engine.padEnd(8)} ${level.padEnd(6)} ${fps.toFixed(2)} fps, tier ${session.lastTier}${mismatch}`,
  );
  return { fps, tier: session.lastTier };
}

/**
 * A quality change the page makes itself, some seconds after its first frame at "medium":
 * the longest display frame around it and how long the last picture stayed up meanwhile.
 */
async function measureSwitch(engine, env) {
  const { level, afterSeconds } = config.change;
  const session = launch(engine, env, { level: 'medium', change: `${level}@${afterSeconds}` });
  const drawn = await session.waitForFirstFrame(config.firstFrameTimeoutSeconds * 1000);
  const deadline = Date.now() + (afterSeconds + SWITCH_WATCH_SECONDS + 120) * 1000;
  while (drawn && !session.switchReport && !session.exited && Date.now() < deadline) {
    await sleep(250);
  }
  const report = session.switchReport ?? { longestFrameMs: NaN, heldMs: NaN };
  await session.stop();
  console.log(
    `  ${engine.padEnd(8)} medium → ${level}: longest frame ${report.longestFrameMs} ms, ` +
      `last picture held ${report.heldMs} ms`,
  );
  return report;
}

async function main() {
  const display = await startDisplay();
  const server = await startServer({ dist: pageDir, routes: benchSeedRoute });
  const env = { display: display.display, serverUrl: server.url };
  const results = Object.fromEntries(
    ENGINES.map((e) => [e, { runs: [], levels: {}, switches: [] }]),
  );
  try {
    console.log(
      `display ${env.display}, page ${pageDir}, Chromium at ${server.url}, ` +
        `${CLOCK_TICKS} ticks/s, load ${loadavg()
          .map((l) => l.toFixed(1))
          .join(' ')}`,
    );
    for (let run = 1; run <= config.runs; run++) {
      console.log(`run ${run}/${config.runs}, ${config.seconds} s each:`);
      for (const engine of ENGINES) results[engine].runs.push(await measureRun(engine, env));
    }
    for (let run = 1; config.change && run <= config.runs; run++) {
      console.log(`quality change, run ${run}/${config.runs}:`);
      for (const engine of ENGINES) results[engine].switches.push(await measureSwitch(engine, env));
    }
    for (let run = 1; run <= config.runs; run++) {
      console.log(`levels, run ${run}/${config.runs}:`);
      for (const level of config.levels) {
        for (const engine of ENGINES) {
          const levels = results[engine].levels;
          (levels[level] ??= []).push(await measureLevel(engine, env, level));
        }
      }
    }
    printTable(results, config);
    console.log(
      `load average at the end: ${loadavg()
        .map((l) => l.toFixed(1))
        .join(' ')}`,
    );
  } finally {
    await server.close();
    display.stop();
    rmSync(workRoot, { recursive: true, force: true });
  }
}

await main();
