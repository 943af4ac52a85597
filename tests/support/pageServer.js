// The one static server for a build of the page, shared by the browser tests and the
// benchmark: it answers the way the desktop host does, with the content security policy
// and MIME types of src/serving.json, which the host is built from.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';

export const DIST = resolve(import.meta.dirname, '../../dist');

/** How the host serves the page's files: its policy and its MIME types. */
const SERVING = JSON.parse(
  readFileSync(resolve(import.meta.dirname, '../../src/serving.json'), 'utf8'),
);

/** The "'sha256-…'" source of one script file's bytes. */
export function scriptHashSource(bytes) {
  return `'sha256-${createHash('sha256').update(bytes).digest('base64')}'`;
}

/** The policy the host puts on every HTML document it serves. */
export function contentSecurityPolicy(dist = DIST) {
  const scripts = readdirSync(join(dist, 'assets')).filter((f) => f.endsWith('.js'));
  const hashes = scripts.map((f) => scriptHashSource(readFileSync(join(dist, 'assets', f))));
  const { directives, hashSourcesExtend } = SERVING.contentSecurityPolicy;
  return directives
    .map(([name, sources]) =>
      [name, sources, ...(name === hashSourcesExtend ? hashes : [])].join(' '),
    )
    .join('; ');
}

/**
 * Serves dist/ (or another build of the page) on a free loopback port. `routes` may
 * answer a path itself (return true when it did), e.g. to make the ambience clip fail.
 * Resolves to { url (ending in '/'), csp, requests (every path asked for), close() }.
 */
export async function startServer({ routes = () => false, dist = DIST } = {}) {
  const root = resolve(dist);
  const csp = contentSecurityPolicy(root);
  const requests = [];
  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://loopback');
    const path = decodeURIComponent(url.pathname);
    requests.push(path);
    if (routes(path, req, res, url)) return;
    const rel = path === '/' ? 'index.html' : path.replace(/^\/+/, '');
    const file = normalize(join(root, rel));
    if (!file.startsWith(root) || !existsSync(file)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const type = SERVING.mimeTypes[extname(file)] ?? SERVING.fallbackMimeType;
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-store' };
    if (type === 'text/html') headers['Content-Security-Policy'] = csp;
    res.writeHead(200, headers);
    res.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, csp, requests, close: () => new Promise((done) => server.close(done)) };
}
