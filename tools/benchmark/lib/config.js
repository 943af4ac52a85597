// The bench's knobs, from the environment (make bench BENCH_RUNS=1 …), and the
// estimate of how long they make it run.

function numberFrom(name, fallback) {
  const raw = process.env[name];
  const value = raw === undefined || raw === '' ? fallback : Number(raw);
  if (!Number.isFinite(value) || value < 0) throw new Error(`${name} must be a number: ${raw}`);
  return value;
}

/** BENCH_SWITCH "<level>@<seconds>" (default high@15), or "" for no quality change. */
function changeFrom(raw = 'high@15') {
  if (raw.trim() === '') return null;
  const match = /^(low|medium|high|uhigh)@(\d+)$/.exec(raw.trim());
  if (!match) throw new Error(`BENCH_SWITCH must be <level>@<seconds>: ${raw}`);
  return { level: match[1], afterSeconds: Number(match[2]) };
}

export function benchConfig() {
  const seconds = numberFrom('BENCH_SECONDS', 90);
  return {
    change: changeFrom(process.env.BENCH_SWITCH),
    runs: Math.max(1, Math.round(numberFrom('BENCH_RUNS', 3))),
    seconds,
    earlySeconds: Math.min(numberFrom('BENCH_EARLY_SECONDS', 30), seconds),
    levels: (process.env.BENCH_LEVELS ?? 'low medium high uhigh').split(/[\s,]+/).filter(Boolean),
    levelSeconds: numberFrom('BENCH_LEVEL_SECONDS', 30),
    settleSeconds: numberFrom('BENCH_SETTLE_SECONDS', 15),
    idleSeconds: numberFrom('BENCH_IDLE_SECONDS', 60),
    firstFrameTimeoutSeconds: numberFrom('BENCH_FIRST_FRAME_TIMEOUT', 120),
  };
}

// Start-up to first scene, closing, and waiting for a late frame report, per launch, as
// measured on a busy two-core machine (Chromium's start is the slower).
const LAUNCH_OVERHEAD_SECONDS = 30;

export function sideBySideSeconds(c) {
  // each long run, then its warm start
  const main = c.runs * 2 * (c.seconds + 10 + LAUNCH_OVERHEAD_SECONDS);
  const change = c.change ? c.runs * 2 * (LAUNCH_OVERHEAD_SECONDS + c.change.afterSeconds + 15) : 0;
  const levels =
    c.runs * 2 * c.levels.length * (LAUNCH_OVERHEAD_SECONDS + c.settleSeconds + c.levelSeconds);
  return main + change + levels;
}

export function idleSeconds(c) {
  return LAUNCH_OVERHEAD_SECONDS + c.settleSeconds + 3 * c.idleSeconds;
}

/** Chromium's floor and "high" pictures, then the window's floor. */
export function lookSeconds() {
  return 3 * LAUNCH_OVERHEAD_SECONDS + 2 * 10;
}
