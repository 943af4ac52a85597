// One private Xvfb display for every window of a bench run, without a window manager,
// large enough for a 1280×800 window and a small focus-stealing window beside it.
import { spawn } from 'node:child_process';

const SCREEN = '1600x1000x24';

/** Starts Xvfb; resolves to { display: ':N', stop() } once the server is ready. */
export function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', SCREEN, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let number = '';
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk.toString();
      if (!number.includes('\n')) return;
      resolve({ display: `:${number.trim()}`, stop: () => xvfb.kill() });
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended early (status ${code})`)));
  });
}
