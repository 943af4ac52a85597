// The middle of measured values (the mean of the two middle ones for an even count): the
// odd garbage-collection pause or passing glint does not move it. Non-finite values are
// left out; null without any.
export function median(values) {
  const sorted = Array.from(values)
    .filter(Number.isFinite)
    .sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}
