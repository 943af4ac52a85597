// Summaries of repeated runs: min / median / max of the values that were measured.

export function summarize(values) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const mid = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  return { min: sorted[0], median, max: sorted[sorted.length - 1], count: sorted.length };
}

export function formatSummary(summary, digits) {
  if (!summary) return '—';
  const f = (v) => v.toFixed(digits);
  return `${f(summary.min)} / ${f(summary.median)} / ${f(summary.max)}`;
}

export function ratioOfMedians(a, b) {
  return a && b && b.median !== 0 ? (a.median / b.median).toFixed(2) : '—';
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
