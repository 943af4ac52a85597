// Frame timing for the Node benchmark: each frame is timed on its own, and the median keeps
// the odd garbage-collection pause out of the figure; the worst frame is reported beside it,
// by the clock and by the processor time the process spent on it, which a machine shared
// with other work does not inflate with the time the process waited its turn.

export function median(values) {
  const sorted = Float64Array.from(values).sort();
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/**
 * Runs `step` ({ run(dt, time) }) for `warmup` untimed frames, then `iterations` timed ones,
 * calling `afterFrame(f)` after each frame (outside its time; f is -1 after the warm-up);
 * returns the median and the worst microseconds of a frame, and the worst in processor time.
 */
export function timeFrames(
  step,
  { warmup = 600, iterations = 5000, dt = 1 / 60, afterFrame = () => {} } = {},
) {
  let time = 0;
  for (let f = 0; f < warmup; f++) {
    time += dt;
    step.run(dt, time);
  }
  afterFrame(-1);
  const frames = new Float64Array(iterations);
  let worstCpuMicros = 0;
  for (let f = 0; f < iterations; f++) {
    time += dt;
    const cpuStart = process.cpuUsage();
    const start = process.hrtime.bigint();
    step.run(dt, time);
    frames[f] = Number(process.hrtime.bigint() - start) / 1000;
    const cpu = process.cpuUsage(cpuStart);
    worstCpuMicros = Math.max(worstCpuMicros, cpu.user + cpu.system);
    afterFrame(f);
  }
  return { frameMicros: median(frames), worstMicros: Math.max(...frames), worstCpuMicros };
}
