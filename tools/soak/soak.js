// make soak: the metered build of the page in Chromium, driven in its heaviest state for
// SOAK_MINUTES (default 30). Prints the figures at the start, after the warm-up
// (SOAK_WARMUP_MINUTES, default 2) and at the end, and fails when a figure grew by more
// than 5 % after the warm-up.
//
// The page's clock moves 1/60 s a frame (tests/support/meteredPage.js), so each level keeps
// its own tier; otherwise the shaders in use would depend on when the adaptive downgrade
// happened to strike, and the figures of two moments could not be compared.
import { buildMeteredPage, steadyFrameClock } from '../../tests/support/meteredPage.js';
import {
  QUALITY_LINE,
  launchChromium,
  openReady,
  startServer,
} from '../../tests/support/harness.js';
import { playRound, turnEverythingUp } from './drive.js';
import { formatFigures, judgeGrowth, pageRendererPid, takeFigures } from './figures.js';

const minutes = Number(process.env.SOAK_MINUTES ?? 30);
const warmupMinutes = Number(process.env.SOAK_WARMUP_MINUTES ?? 2);
const SIZE = { width: 1280, height: 800 };

function clock(ms) {
  const s = Math.round(ms / 1000);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

async function soak(session) {
  const opened = await openReady(session, {
    ...SIZE,
    storage: { 'quentora.quality': 'uhigh' },
    beforeGoto: steadyFrameClock,
  });
  const { page, errors } = opened;
  const cdp = await page.context().newCDPSession(page);
  // Chromium runs as this process's descendants.
  const rootPid = process.pid;
  const rendererPid = pageRendererPid(rootPid);
  const started = Date.now();
  const elapsed = () => Date.now() - started;
  const figures = () => takeFigures({ page, cdp, rootPid, rendererPid });
  const report = (label, f) =>
    console.log(`${label.padEnd(6)} ${clock(elapsed())}  ${formatFigures(f)}`);

  await turnEverythingUp(page);
  let start = null;
  let warm = null;
  let end = null;
  let rounds = 0;
  while (!end) {
    rounds += 1;
    await playRound(page, async () => {
      if (!start) {
        start = await figures();
        report('start', start);
      } else if (!warm && elapsed() >= warmupMinutes * 60000) {
        warm = await figures();
        report('warm', warm);
      } else if (warm && elapsed() >= minutes * 60000) {
        end = await figures();
        report('end', end);
      }
    });
  }
  await opened.close();
  const tierLines = opened.consoleLines.filter((l) => QUALITY_LINE.test(l.text)).length;
  return { warm, end, rounds, tierLines, errors };
}

async function main() {
  console.log(
    `soak: ${minutes} min (warm-up ${warmupMinutes} min) at ${SIZE.width}x${SIZE.height}, ` +
      'level uhigh, steady page clock',
  );
  const meteredPage = buildMeteredPage();
  const session = { server: await startServer({ dist: meteredPage.dir }), browser: null };
  let result;
  try {
    session.browser = await launchChromium();
    result = await soak(session);
  } finally {
    await session.browser?.close();
    await session.server.close();
    meteredPage.remove();
  }
  const { growth, over } = judgeGrowth(result.warm, result.end);
  const shares = Object.entries(growth).map(([k, v]) => `${k} ${(100 * v).toFixed(1)} %`);
  console.log(`rounds ${result.rounds}, tiers applied ${result.tierLines} times`);
  console.log(`growth after warm-up: ${shares.join(', ')}`);
  for (const error of result.errors) console.log(`page error: ${error.message}`);
  if (over.length > 0 || result.errors.length > 0) {
    console.log(
      `SOAK FAILED: ${[...over, ...(result.errors.length ? ['page errors'] : [])].join(', ')}`,
    );
    process.exit(1);
  }
  console.log('soak passed');
}

await main();
