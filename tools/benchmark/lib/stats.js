// Summaries of repeated runs: min / median / max of the values that were measured.
import { median } from '../../../tests/support/median.js';

export function summarize(values) {
  const measured = values.filter(Number.isFinite);
  if (measured.length === 0) return null;
  const [min, max] = [Math.min(...measured), Math.max(...measured)];
  return { min, median: median(measured), max, count: measured.length };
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
