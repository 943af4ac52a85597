// Window handling on the bench display with xdotool (there is no window manager).
import { execFileSync } from 'node:child_process';

export function xdotool(display, ...args) {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display } })
    .toString()
    .trim();
}

/** The first visible window whose name matches, waiting up to `timeoutSeconds`. */
export function findWindow(display, namePattern, timeoutSeconds = 30) {
  const deadline = Date.now() + timeoutSeconds * 1000;
  while (Date.now() < deadline) {
    try {
      const ids = xdotool(display, 'search', '--onlyvisible', '--name', namePattern);
      if (ids) return ids.split('\n')[0];
    } catch {
      // none yet: xdotool exits non-zero
    }
    execFileSync('sleep', ['0.5']);
  }
  throw new Error(`no window named ${namePattern} on ${display}`);
}
