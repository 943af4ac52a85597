// One running program under the bench: collects the meter's console lines
// (from the native window's stderr or Chromium's log) as they arrive, and ends every
// process of the program by its id when asked.
import { createInterface } from 'node:readline';
import { parseMeterLine } from '../../../measure/meterLines.js';
import { isRunning, processTree } from './processTree.js';
import { sleep } from './stats.js';

const TIER_LINE = /\[QUENTORA\] quality level (\d)/;

export class EngineSession {
  constructor(engine, child, launchEpoch) {
    this.engine = engine;
    this.child = child;
    this.pid = child.pid;
    this.launchEpoch = launchEpoch;
    this.firstFrame = null;
    this.fpsSamples = [];
    this.switchReport = null;
    // The longest the page's main thread was busy between its script's start and first frame.
    this.startStallMs = null;
    // What the page found draws it: true for a software rasteriser.
    this.software = null;
    this.tiers = [];
    this.exited = false;
    child.on('exit', () => {
      this.exited = true;
    });
    for (const stream of [child.stdout, child.stderr]) {
      createInterface({ input: stream }).on('line', (line) => this.onLine(line));
    }
  }

  onLine(line) {
    const now = Date.now();
    const tier = TIER_LINE.exec(line);
    if (tier) this.tiers.push({ at: now, tier: Number(tier[1]) });
    const report = parseMeterLine(line);
    if (!report) return;
    if (report.kind === 'first-frame' && !this.firstFrame) {
      const { epochMs, sinceNavMs, size } = report;
      this.firstFrame = { epoch: epochMs, sinceNavMs, size };
    } else if (report.kind === 'start-stall') {
      this.startStallMs = report.stallMs;
    } else if (report.kind === 'renderer') {
      this.software = report.software;
    } else if (report.kind === 'switch') {
      const { level, longestFrameMs, heldMs } = report;
      this.switchReport = { level, longestFrameMs, heldMs };
    } else if (report.kind === 'fps') {
      const { frames, ms, level, pixelRatio } = report;
      this.fpsSamples.push({ at: now, frames, ms, level, pixelRatio });
    }
  }

  /** Seconds from launch to the first drawn scene, or null. */
  get firstSceneSeconds() {
    return this.firstFrame ? (this.firstFrame.epoch - this.launchEpoch) / 1000 : null;
  }

  async waitForFirstFrame(timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    while (!this.firstFrame && !this.exited && Date.now() < deadline) await sleep(100);
    return Boolean(this.firstFrame);
  }

  /** Sleeps until the given epoch time (or until the program has ended). */
  async waitUntil(epoch) {
    while (!this.exited && Date.now() < epoch) await sleep(Math.min(250, epoch - Date.now()));
  }

  reportsSince(epoch) {
    return this.fpsSamples.filter((s) => s.at > epoch).length;
  }

  /** Frames per second reported between two epoch times; 0 when no frame was drawn. */
  fpsBetween(fromEpoch, toEpoch) {
    const inside = this.fpsSamples.filter((s) => s.at > fromEpoch && s.at <= toEpoch);
    const frames = inside.reduce((sum, s) => sum + s.frames, 0);
    const ms = inside.reduce((sum, s) => sum + s.ms, 0);
    return ms > 0 ? (frames * 1000) / ms : 0;
  }

  get lastTier() {
    return this.tiers.length ? this.tiers[this.tiers.length - 1].tier : null;
  }

  /** SIGTERM to every process of the program, SIGKILL to what is left after 5 s. */
  async stop() {
    const signalAll = (pids, signal) => {
      for (const pid of pids) {
        try {
          process.kill(pid, signal);
        } catch {
          // already gone
        }
      }
    };
    const pids = processTree(this.pid).map((p) => p.pid);
    signalAll(pids, 'SIGTERM');
    const deadline = Date.now() + 5000;
    const alive = () => pids.filter(isRunning);
    while (alive().length > 0 && Date.now() < deadline) await sleep(100);
    signalAll(alive(), 'SIGKILL');
    while (!this.exited && Date.now() < deadline + 2000) await sleep(100);
  }
}
