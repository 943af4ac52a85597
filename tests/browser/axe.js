// axe-core in a page of the browser tests. The script goes in through the debugging
// protocol, which the page's content security policy does not govern, so the page is
// audited under the same policy as in the desktop window.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const AXE_SOURCE = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

/** The impacts that fail an audit. */
export const BLOCKING_IMPACTS = Object.freeze(['serious', 'critical']);

/**
 * Audits the page as it is now; the result lists the serious and critical violations,
 * each as "rule-id (impact): target, target…", so a failing test names what to mend.
 */
export async function auditPage(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.evaluate(AXE_SOURCE);
  }
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      targets: v.nodes.map((n) => n.target.join(' ')),
    }));
  });
  return violations
    .filter((v) => BLOCKING_IMPACTS.includes(v.impact))
    .map((v) => `${v.id} (${v.impact}): ${v.targets.join(', ')}`);
}
