// How close the software floor's picture comes to "high"'s: the settled floor against high's
// first picture in one Chromium (see lib/lookShots.js), SSIM and mean luminance over the
// stage's rows, and, given the desktop window's metered build, the window's own settled floor
// against the same "high" (the window always draws in software, so "high" is Chromium's).
// Writes floor.png, high.png and floor-vs-high.png / .jpg (side by side, half size, the
// floor on the left) into the output folder; with a window also native-floor.png and
// window-floor-vs-high.jpg (the window's floor beside Chromium's "high").
//
//   node tools/benchmark/look.js [page folder] [native executable]
//
// The page folder defaults to dist/; BENCH_LOOK_DIR (default build-bench/look) is the output.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM_FLAGS } from '../../tests/support/chromiumFlags.js';
import { startDisplay } from './lib/display.js';
import { launchNative } from './lib/engines.js';
import { FLOOR_SETTLE_MS, LOOK_SIZE, floorPicture, highPicture } from './lib/lookShots.js';
import {
  compareStage,
  decodePng,
  halfSize,
  sideBySide,
  writeJpeg,
  writePng,
} from './lib/pictures.js';
import { benchSeedRoute } from '../../tests/support/benchSeed.js';
import { startServer } from '../../tests/support/pageServer.js';
import { findWindow } from './lib/xwindows.js';

const ROOT = resolve(import.meta.dirname, '../..');
const FIRST_FRAME_TIMEOUT_MS = 240000;
const [pageArg, nativeArg] = process.argv.slice(2);
const pageDir = resolve(pageArg ?? join(ROOT, 'dist'));
const outDir = resolve(process.env.BENCH_LOOK_DIR ?? join(ROOT, 'build-bench', 'look'));

function describePair(label, look) {
  const change = ((look.luminanceA / look.luminanceB - 1) * 100).toFixed(1);
  console.log(
    `  ${label.padEnd(34)} SSIM ${look.ssim.toFixed(3)}, mean luminance ` +
      `${look.luminanceA.toFixed(3)} vs ${look.luminanceB.toFixed(3)} (${change} %)`,
  );
}

/** The desktop window's floor: stored level "medium", FLOOR_SETTLE_MS after its first frame. */
async function nativeFloorPicture(executable) {
  const display = await startDisplay();
  const workDir = mkdtempSync(join(tmpdir(), 'quentora-look-'));
  const session = launchNative({ executable, display: display.display, workDir, level: 'medium' });
  try {
    if (!(await session.waitForFirstFrame(FIRST_FRAME_TIMEOUT_MS))) {
      throw new Error('the window drew no scene');
    }
    await session.waitUntil(session.firstFrame.epoch + FLOOR_SETTLE_MS);
    const window = findWindow(display.display, '^QUENTORA');
    const png = execFileSync('import', ['-window', window, 'png:-'], {
      env: { ...process.env, DISPLAY: display.display },
      maxBuffer: 64 * 1024 * 1024,
    });
    const pixelRatio = session.fpsSamples.at(-1)?.pixelRatio;
    return { png, tiers: session.tiers.map((t) => t.tier), pixelRatio };
  } finally {
    await session.stop();
    display.stop();
    rmSync(workDir, { recursive: true, force: true });
  }
}

async function main() {
  mkdirSync(outDir, { recursive: true });
  console.log(
    `page ${pageDir}, pictures into ${outDir}, ${LOOK_SIZE.width}×${LOOK_SIZE.height}, ` +
      `load ${loadavg()[0].toFixed(1)}`,
  );
  const server = await startServer({ dist: pageDir, routes: benchSeedRoute });
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_FLAGS,
  });
  let floor;
  let high;
  try {
    floor = await floorPicture(browser, server.url);
    high = await highPicture(browser, server.url);
  } finally {
    await browser.close();
    await server.close();
  }
  const floorImage = decodePng(floor.png);
  const highImage = decodePng(high.png);
  writePng(join(outDir, 'floor.png'), floorImage);
  writePng(join(outDir, 'high.png'), highImage);
  const pair = sideBySide(halfSize(floorImage), halfSize(highImage));
  writePng(join(outDir, 'floor-vs-high.png'), pair);
  writeJpeg(join(outDir, 'floor-vs-high.jpg'), pair);
  console.log(
    `  Chromium floor: tiers ${floor.tiers.join(' → ')}, pixel ratio ${floor.pixelRatio} ` +
      `${FLOOR_SETTLE_MS / 1000} s after its first picture`,
  );
  describePair('Chromium: floor vs high', compareStage(floorImage, highImage));

  if (nativeArg) {
    const native = await nativeFloorPicture(resolve(nativeArg));
    const nativeImage = decodePng(native.png);
    writePng(join(outDir, 'native-floor.png'), nativeImage);
    const windowPair = sideBySide(halfSize(nativeImage), halfSize(highImage));
    writeJpeg(join(outDir, 'window-floor-vs-high.jpg'), windowPair);
    console.log(
      `  window floor: tiers ${native.tiers.join(' → ')}, pixel ratio ${native.pixelRatio ?? '—'}`,
    );
    describePair('window floor vs Chromium high', compareStage(nativeImage, highImage));
    describePair('window floor vs Chromium floor', compareStage(nativeImage, floorImage));
  }
}

await main();
