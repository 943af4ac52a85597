// One running program under the bench: collects the frame counter's console lines
// (from the native window's stderr or Chromium's log) as they arrive, and ends every
// process of the program by its id when asked.
import { createInterface } from 'node:readline';
import { isRunning, processTree } from './processTree.js';
import { sleep } from './stats.js';

const BENCH_LINE = /quentora-bench (first-frame|fps|switch|renderer|start-stall) ([^"]*)/;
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
    const bench = BENCH_LINE.exec(line);
    if (!bench) return;
    const words = bench[2].trim().split(/\s+/);
    const value = (key) => (words.includes(key) ? words[words.indexOf(key) + 1] : undefined);
    if (bench[1] === 'first-frame' && !this.firstFrame) {
      this.firstFrame = { epoch: Number(value('at')), sinceNavMs: Number(words[0]) };
      this.firstFrame.size = value('size');
    } else if (bench[1] === 'start-stall') {
      this.startStallMs = Number(words[0]);
    } else if (bench[1] === 'renderer') {
      this.software = value('software') === 'true';
    } else if (bench[1] === 'switch') {
      const held = value('held');
      this.switchReport = {
        level: value('to'),
        longestFrameMs: Number(value('longest-frame')),
        heldMs: held === 'never' ? NaN : Number(held),
      };
    } else if (bench[1] === 'fps') {
      const frames = Number(value('frames'));
      const pixelRatio = Number(value('pr'));
      this.fpsSamples.push({
        at: now,
        frames,
        ms: Number(value('ms')),
        level: value('level'),
        pixelRatio,
      });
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
