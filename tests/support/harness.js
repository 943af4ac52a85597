// Shared plumbing for the browser tests: the page server (pageServer.js, answering the
// way the desktop host does) and a headless Debian Chromium with software WebGL.
import { Euler, Matrix4, Vector3 } from 'three';
import { chromium } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';
import { POD_PLACEMENTS, STICK_BALL_HEIGHT, STICK_PIVOT } from '../../props/podRules.js';
import { CHROMIUM_FLAGS } from './chromiumFlags.js';
import { startServer } from './pageServer.js';
import { restCamera } from './restCamera.js';

export { DIST, contentSecurityPolicy, scriptHashSource, startServer } from './pageServer.js';

/** The line the page prints each time it applies a quality tier; group 1 is the tier. */
export const QUALITY_LINE = /^\[QUENTORA\] quality level (\d) /;

export const CHROMIUM_ARGS = [...CHROMIUM_FLAGS, '--autoplay-policy=no-user-gesture-required'];

/**
 * Each launch has a profile of its own in a new temporary folder, shader caches included,
 * so no test depends on what the machine or an earlier run compiled.
 */
export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
  });
}

/**
 * Installed in every page the tests open, for measurements of pictures made inside the
 * page: the one PNG decoder, `decodePng(base64)`, which resolves to the image's width and
 * height and `pixels(x, y, w, h)`, the RGBA bytes of a region (the whole image by default);
 * and `brightnessSpread(rgba)`, the spread of brightness over RGBA bytes (0 for one flat
 * colour, such as a canvas showing only its clear colour).
 */
export function installPixelTools() {
  window.brightnessSpread = (data) => {
    let sum = 0;
    let sumSq = 0;
    const n = data.length / 4;
    for (let i = 0; i < data.length; i += 4) {
      const v = (data[i] + data[i + 1] + data[i + 2]) / 3;
      sum += v;
      sumSq += v * v;
    }
    const mean = sum / n;
    return Math.sqrt(sumSq / n - mean * mean);
  };
  window.decodePng = async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const { width, height } = image;
    return {
      width,
      height,
      pixels: (x = 0, y = 0, w = width, h = height) => ctx.getImageData(x, y, w, h).data,
    };
  };
}

/**
 * Opens the page in a fresh context. `storage` seeds localStorage before the
 * page's own script runs; `renderer` ("gpu" or "software") tells the page what draws it
 * instead of letting it find out (SwiftShader here: the software floor), for tests that
 * need a richer tier; `beforeGoto(page)` may set up routes or scripts first.
 * The result collects console lines and page errors.
 */
export async function openPage(
  browser,
  server,
  {
    width = 1280,
    height = 800,
    deviceScaleFactor = 1,
    storage = {},
    renderer = null,
    waitFor = 'load',
    beforeGoto = async () => {},
  } = {},
) {
  const context = await browser.newContext({
    viewport: { width, height },
    deviceScaleFactor,
  });
  await context.addInitScript(installPixelTools);
  if (renderer)
    await context.addInitScript((known) => (globalThis.quentoraRenderer = known), renderer);
  if (Object.keys(storage).length > 0) {
    await context.addInitScript((entries) => {
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, storage);
  }
  const page = await context.newPage();
  const consoleLines = [];
  const errors = [];
  page.on('console', (msg) => consoleLines.push({ type: msg.type(), text: msg.text() }));
  page.on('pageerror', (err) => errors.push(err));
  await beforeGoto(page);
  await page.goto(server.url, { waitUntil: waitFor });
  return { page, context, consoleLines, errors, close: () => context.close() };
}

/** Waits until the page's console has printed a line that matches. */
export async function waitForConsole(consoleLines, pattern, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const hit = consoleLines.find((l) => pattern.test(l.text));
    if (hit) return hit;
    if (Date.now() - start > timeout) {
      throw new Error(
        `no console line matching ${pattern}; saw: ${consoleLines.map((l) => l.text).join(' | ')}`,
      );
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

/**
 * One server and one browser for a whole test file. The record's `server` and
 * `browser` are filled in before the file's tests run.
 */
export function useBrowserSession(serverOptions) {
  const session = { server: null, browser: null };
  beforeAll(async () => {
    session.server = await startServer(serverOptions);
    session.browser = await launchChromium();
  });
  afterAll(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

/** Window pixels of a world point seen from the camera's landscape rest pose. */
export function screenOf(world, { width, height } = { width: 1280, height: 800 }) {
  const camera = restCamera(width / height);
  const p = new Vector3(...world).project(camera);
  return { x: (p.x * 0.5 + 0.5) * width, y: (-p.y * 0.5 + 0.5) * height };
}

/** Mean absolute pixel difference of two page screenshots, 0 to 255. */
export async function screenshotDifference(page, a, b) {
  return page.evaluate(
    async (encoded) => {
      const images = await Promise.all(encoded.map((b64) => window.decodePng(b64)));
      const [pa, pb] = images.map((image) => image.pixels());
      let sum = 0;
      for (let i = 0; i < pa.length; i += 4) {
        sum += Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]);
        sum += Math.abs(pa[i + 2] - pb[i + 2]);
      }
      return sum / ((pa.length / 4) * 3);
    },
    [a, b].map((png) => png.toString('base64')),
  );
}

/** Start-up compiles every shader in software, which takes long on a busy machine. */
export const START_TIMEOUT = 240000;
export const SETTLE_TIMEOUT = 120000;
export const TEST_TIMEOUT = 420000;

/** Waits for `n` animation frames of the page. */
export function animationFrames(page, n) {
  return page.evaluate(
    (count) =>
      new Promise((done) => {
        const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
        step(count);
      }),
    n,
  );
}

/**
 * Waits until the scene's first frame is on the canvas (the loading indicator is told so);
 * on a software rasteriser the programs are compiled first, behind the indicator.
 */
export function firstFrameDrawn(page) {
  return page.waitForSelector('#loading.done', { state: 'attached', timeout: START_TIMEOUT });
}

/** The line of the software floor, which the downgrade never leaves. */
export const FLOOR_LINE = /^\[QUENTORA\] quality level 4 /;

/**
 * Opens the page and waits until the first tier is applied and a few frames are drawn.
 * With `settle`, it also waits for the software floor (where SwiftShader starts, and where
 * every downgrade ends), so no tier change redraws the picture mid-test; not getting there
 * within `SETTLE_TIMEOUT` fails the test.
 */
export async function openReady(session, { settle = false, ...options } = {}) {
  const opened = await openPage(session.browser, session.server, { waitFor: 'commit', ...options });
  await waitForConsole(opened.consoleLines, QUALITY_LINE, START_TIMEOUT);
  if (settle) await waitForConsole(opened.consoleLines, FLOOR_LINE, SETTLE_TIMEOUT);
  opened.page.setDefaultTimeout(START_TIMEOUT);
  await firstFrameDrawn(opened.page);
  // A few frames so the scene's world matrices are current.
  await animationFrames(opened.page, 3);
  return opened;
}

/**
 * Opens the page ready (`openReady` with `options`), runs `body(opened)` and closes the
 * page however the body ends; answers what the body answers. Once the body has completed,
 * the page must have reported no errors.
 */
export async function withPage(session, options, body) {
  const opened = await openReady(session, options);
  try {
    const result = await body(opened);
    expect(opened.errors).toEqual([]);
    return result;
  } finally {
    await opened.close();
  }
}

/** A mouse drag from one window point to another. */
export async function dragMouse(page, from, to, { steps = 12, button = 'left' } = {}) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down({ button });
  await page.mouse.move(to.x, to.y, { steps });
  await page.mouse.up({ button });
}

/** The pods in the landscape layout. */
const [[leftAt, leftTurn], [rightAt, rightTurn]] = POD_PLACEMENTS.landscape;
export const LEFT_POD = { position: leftAt, rotation: leftTurn };
export const RIGHT_POD = { position: rightAt, rotation: rightTurn };

/** The DRAIN stick's ball, in the right pod's own frame. */
export const DRAIN_BALL = [STICK_PIVOT[0], STICK_PIVOT[1] + STICK_BALL_HEIGHT, STICK_PIVOT[2]];
/** The verdict VICTORY gives once the tub is nearly drained. */
export const DRAINED = 'Victory in a nearly drained tub. The board is concerned, but impressed.';

/** World position of a point given in a pod's own frame. */
export function podPoint(pod, local) {
  const matrix = new Matrix4().makeRotationFromEuler(new Euler(...pod.rotation, 'XYZ'));
  matrix.setPosition(...pod.position);
  return new Vector3(...local).applyMatrix4(matrix).toArray();
}
