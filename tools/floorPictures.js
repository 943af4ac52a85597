// The README's comparison: the same page in headless Chromium, once as a machine without a
// GPU draws it (the software floor) and once at "high" as a GPU draws it, side by side in
// docs/floor-vs-high.jpg. Both run on a clock that moves 1/60 s a frame, so neither is
// lowered by the adaptive downgrade while it is taken.
//
//   node tools/floorPictures.js [output]      (builds the page from the sources first)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { buildBenchPage, steadyFrameClock } from '../tests/browser/benchPage.js';
import {
  animationFrames,
  launchChromium,
  openPage,
  startServer,
} from '../tests/browser/harness.js';

const output = resolve(process.argv[2] ?? 'docs/floor-vs-high.jpg');
const SIDES = [
  { name: 'floor', renderer: 'software', level: 'medium' },
  { name: 'high', renderer: 'gpu', level: 'high' },
];

const work = mkdtempSync(join(tmpdir(), 'quentora-floor-'));
const page = buildBenchPage();
const server = await startServer({ dist: page.dir });
const browser = await launchChromium();
try {
  const files = [];
  for (const side of SIDES) {
    const opened = await openPage(browser, server, {
      waitFor: 'commit',
      storage: { 'quentora.quality': side.level },
      renderer: side.renderer,
      beforeGoto: steadyFrameClock,
    });
    await opened.page.waitForSelector('#loading.done', { state: 'attached', timeout: 300000 });
    // Bubbles and steam take a few seconds of their own time to rise.
    await animationFrames(opened.page, 240);
    const file = join(work, `${side.name}.png`);
    writeFileSync(file, await opened.page.screenshot());
    files.push(file);
    await opened.close();
  }
  execFileSync('convert', [...files, '+append', '-resize', '50%', '-quality', '82', output]);
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
  page.remove();
}
