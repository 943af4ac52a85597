// How much CPU the desktop window takes when nobody looks at it: the same window over
// BENCH_IDLE_SECONDS each focused, unfocused and hidden.
//
//   node tools/benchmark/idle.js <native executable>
//
// The bench display has no window manager, so focus and minimising are done by hand:
// focus goes to a window with XSetInputFocus (xdotool windowfocus); "unfocused" gives
// the focus to a small xmessage window beside the app; "hidden" unmaps the window,
// which is what a window manager does when it minimises one (xdotool windowminimize
// only asks the window manager, and there is none).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { benchConfig, idleSeconds } from './lib/config.js';
import { startDisplay } from './lib/display.js';
import { launchNative } from './lib/engines.js';
import { CLOCK_TICKS, treeCpuTicks } from './lib/processTree.js';
import { sleep } from './lib/stats.js';
import { findWindow, xdotool } from './lib/xwindows.js';

const config = benchConfig();
const executable = resolve(process.argv[2]);
const FOCUS_TARGET = 'quentora-bench-focus-target';

async function measure(session, display, state, windowNames) {
  const from = { at: Date.now(), ticks: treeCpuTicks(session.pid) };
  await sleep(config.idleSeconds * 1000);
  const to = { at: Date.now(), ticks: treeCpuTicks(session.pid) };
  const seconds = (to.at - from.at) / 1000;
  const cpu = ((to.ticks - from.ticks) / CLOCK_TICKS / seconds) * 100;
  const fps = session.fpsBetween(from.at, to.at);
  const focusId = xdotool(display, 'getwindowfocus');
  const focus = windowNames[focusId] ?? `window ${focusId}`;
  console.log(
    `  ${state.padEnd(10)} CPU ${cpu.toFixed(1).padStart(5)} % of a core, ${fps.toFixed(2)} fps ` +
      `(focus: ${focus}), load ${loadavg()[0].toFixed(1)}`,
  );
}

async function main() {
  const display = await startDisplay();
  const workDir = mkdtempSync(join(tmpdir(), 'quentora-idle-'));
  let focusTarget = null;
  const session = launchNative({ executable, display: display.display, workDir });
  try {
    console.log(
      `native window idle, ${config.idleSeconds} s per state (about ${idleSeconds(config)} s):`,
    );
    if (!(await session.waitForFirstFrame(config.firstFrameTimeoutSeconds * 1000))) {
      throw new Error('the window drew no scene');
    }
    await sleep(config.settleSeconds * 1000);
    const app = findWindow(display.display, '^QUENTORA');
    const names = { [app]: 'the app' };
    xdotool(display.display, 'windowfocus', '--sync', app);
    await measure(session, display.display, 'focused', names);

    focusTarget = spawn(
      'xmessage',
      ['-title', FOCUS_TARGET, '-geometry', '300x80+1290+900', 'focus is here'],
      { env: { ...process.env, DISPLAY: display.display }, stdio: 'ignore' },
    );
    const other = findWindow(display.display, `^${FOCUS_TARGET}$`);
    names[other] = 'the xmessage window';
    xdotool(display.display, 'windowfocus', '--sync', other);
    await measure(session, display.display, 'unfocused', names);

    xdotool(display.display, 'windowunmap', '--sync', app);
    await measure(session, display.display, 'hidden', names);
  } finally {
    await session.stop();
    focusTarget?.kill();
    display.stop();
    rmSync(workDir, { recursive: true, force: true });
  }
}

await main();
