// Attributes a frame's time to the scene objects that spend it, by wrapping their
// per-frame methods with a stopwatch. The frame's order stays the World's own.

/** [label, object key on the World, method] */
export const PROFILED = [
  ['water', 'water', 'update'],
  ['bubbles', 'bubbles', 'update'],
  ['steam', 'steam', 'update'],
  ['pods', 'pods', 'update'],
  ['candles', 'candles', 'update'],
  ['puddle film', 'puddleFilm', 'sync'],
  ['decor support', 'placer', 'updateSupport'],
  ['night dome', 'nightDome', 'update'],
];

/** Wraps the profiled methods; `take()` returns and clears the microseconds spent in each. */
export function profileWorld(world) {
  const spent = new Float64Array(PROFILED.length);
  PROFILED.forEach(([, key, method], i) => {
    const target = world[key];
    const original = target[method].bind(target);
    target[method] = (...args) => {
      const start = process.hrtime.bigint();
      const result = original(...args);
      spent[i] += Number(process.hrtime.bigint() - start) / 1000;
      return result;
    };
  });
  return {
    take(out) {
      out.set(spent);
      spent.fill(0);
      return out;
    },
  };
}
