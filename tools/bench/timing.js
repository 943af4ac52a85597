// Frame timing for the Node benchmark: every step of a frame runs in order, each frame is
// timed on its own, and the median keeps the odd garbage-collection pause out of the figure.

function median(values) {
  const sorted = Float64Array.from(values).sort();
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/**
 * Runs `steps` ({ name, run(dt, time) }) for `warmup` untimed frames, then `iterations`
 * timed ones; returns the median microseconds of a whole frame and of each step.
 */
export function timeFrames(steps, { warmup = 600, iterations = 5000, dt = 1 / 60 } = {}) {
  let time = 0;
  for (let f = 0; f < warmup; f++) {
    time += dt;
    for (const step of steps) step.run(dt, time);
  }
  const frames = new Float64Array(iterations);
  const perStep = steps.map(() => new Float64Array(iterations));
  for (let f = 0; f < iterations; f++) {
    time += dt;
    const frameStart = process.hrtime.bigint();
    let stepStart = frameStart;
    for (let s = 0; s < steps.length; s++) {
      steps[s].run(dt, time);
      const stepEnd = process.hrtime.bigint();
      perStep[s][f] = Number(stepEnd - stepStart) / 1000;
      stepStart = stepEnd;
    }
    frames[f] = Number(stepStart - frameStart) / 1000;
  }
  return {
    frameMicros: median(frames),
    steps: steps.map((step, s) => ({ name: step.name, micros: median(perStep[s]) })),
  };
}
