// The soak's figures: the page's JS heap after a collection, the renderer's resource counts
// from the meter, and the memory of the page's renderer process and of the GPU
// process from /proc. Growth is judged after the warm-up.
import { readFileSync } from 'node:fs';
import { chromiumRole, processTree, pssKb } from '../benchmark/lib/processTree.js';

/** Growth above this share of the warm figure fails the soak. */
export const GROWTH_LIMIT = 0.05;

// The figures the verdict covers; the GPU process's share is printed for reading only.
const CHECKED = ['heapMb', 'geometries', 'textures', 'programs', 'rendererPssMb', 'rendererRssMb'];

function memoryMb(pid) {
  let rssKb = 0;
  try {
    rssKb = Number(
      /^VmRSS:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0,
    );
  } catch {
    // ended while we looked
  }
  return { pss: pssKb(pid) / 1024, rss: rssKb / 1024 };
}

/** Chromium's processes of one role under `rootPid`, largest resident set first. */
function processesOf(rootPid, wanted) {
  return processTree(rootPid)
    .filter((p) => chromiumRole(p.pid) === wanted)
    .map((p) => ({ pid: p.pid, ...memoryMb(p.pid) }))
    .sort((a, b) => b.rss - a.rss);
}

/**
 * Finds the page's renderer process: the largest renderer of the browser (the only page
 * draws the scene); a spare renderer, if any, stays small.
 */
export function pageRendererPid(rootPid) {
  const [largest] = processesOf(rootPid, 'renderer');
  if (!largest) throw new Error('no renderer process under the browser');
  return largest.pid;
}

/** Every figure of one moment. `cdp` is a CDP session on the page. */
export async function takeFigures({ page, cdp, rootPid, rendererPid }) {
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const counts = await page.evaluate(() => window.quentoraMeter.rendererCounts());
  const renderer = memoryMb(rendererPid);
  const [gpu = { pss: 0, rss: 0 }] = processesOf(rootPid, 'gpu-process');
  return {
    heapMb: heap.usedSize / 2 ** 20,
    ...counts,
    rendererPssMb: renderer.pss,
    rendererRssMb: renderer.rss,
    gpuPssMb: gpu.pss,
  };
}

/** One line of figures. */
export function formatFigures(f) {
  const mb = (x) => x.toFixed(1);
  return (
    `JS heap ${mb(f.heapMb)} MB, geometries ${f.geometries}, textures ${f.textures}, ` +
    `programs ${f.programs}, renderer PSS ${mb(f.rendererPssMb)} MB RSS ` +
    `${mb(f.rendererRssMb)} MB, GPU process PSS ${mb(f.gpuPssMb)} MB`
  );
}

/** Each checked figure's growth from `warm` to `end` as a share, and those over the limit. */
export function judgeGrowth(warm, end, limit = GROWTH_LIMIT) {
  const growth = {};
  const over = [];
  for (const name of CHECKED) {
    const share = warm[name] > 0 ? end[name] / warm[name] - 1 : end[name] > 0 ? Infinity : 0;
    growth[name] = share;
    if (share > limit) over.push(name);
  }
  return { growth, over };
}
