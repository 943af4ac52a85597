// The two ways the bench starts the page: the desktop window (the app's own shell around
// The metered page) and a Chromium app window on the loopback server. Each gets the home
// (and Chromium the profile) in its work folder, a session of its own and the same display.
// A new work folder is a user's first launch: every shader cache is empty, since the
// window keeps Mesa's cache under the home's .cache and Chromium its own in the profile.
// Launched again from the same folder, it is a warm start.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { CHROMIUM_FLAGS } from '../../../tests/support/chromiumFlags.js';
import { EngineSession } from './session.js';

const SEED_NATIVE_LEVEL = join(import.meta.dirname, 'seed_webkit_level.py');

const CHROMIUM_WINDOW_FLAGS = [
  ...CHROMIUM_FLAGS,
  // no "unsupported flag" bar above the page: the page gets the whole 1280×800
  '--test-type',
  // console messages on stderr, where the session reads the frame counter
  '--enable-logging=stderr',
  '--v=0',
  '--window-position=0,0',
  '--window-size=1280,800',
];

function programEnv(home, display) {
  const env = { ...process.env, HOME: home, DISPLAY: display };
  for (const name of [
    'XDG_DATA_HOME',
    'XDG_CACHE_HOME',
    'XDG_CONFIG_HOME',
    'MESA_SHADER_CACHE_DIR',
    'MESA_GLSL_CACHE_DIR',
  ]) {
    delete env[name];
  }
  return env;
}

function start(engine, command, args, env, workDir) {
  const launchEpoch = Date.now();
  const child = spawn(command, args, { env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  const session = new EngineSession(engine, child, launchEpoch);
  session.workDir = workDir;
  return session;
}

/**
 * The desktop window; `level` (optional) is stored in its local storage beforehand, and
 * with it `change` ("<level>@<seconds>"), a quality change the metered build makes later.
 */
export function launchNative({ executable, display, workDir, level, change }) {
  const home = join(workDir, 'home');
  mkdirSync(home, { recursive: true });
  if (level) execFileSync('python3', [SEED_NATIVE_LEVEL, home, level, ...(change ? [change] : [])]);
  return start('native', executable, [], programEnv(home, display), workDir);
}

/** Chromium's app window on the page; with `level` (and `change`), through the seed page. */
export function launchChromium({ serverUrl, display, workDir, level, change }) {
  const home = join(workDir, 'home');
  mkdirSync(home, { recursive: true });
  const seed = `bench-seed.html?level=${encodeURIComponent(level)}`;
  const page = level
    ? `${seed}${change ? `&switch=${encodeURIComponent(change)}` : ''}`
    : 'index.html';
  const args = [
    ...CHROMIUM_WINDOW_FLAGS,
    `--user-data-dir=${join(workDir, 'profile')}`,
    `--app=${serverUrl}${page}`,
  ];
  return start('chromium', '/usr/bin/chromium', args, programEnv(home, display), workDir);
}
