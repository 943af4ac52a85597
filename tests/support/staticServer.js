// The bench page for Chromium on a loopback port. /bench-seed.html?level=<level> stores
// a quality level (and with &switch=<level>@<seconds> the quality change the bench build
// makes later) in the origin's local storage and moves on to the page, so Chromium starts
// at a stored level the same way the desktop window does.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.mp3': 'audio/mpeg',
};

function seedPage(level, change) {
  const stored = JSON.stringify(String(level));
  const switchLine =
    change === null
      ? ''
      : `localStorage.setItem('quentora.bench.switch', ${JSON.stringify(change)});`;
  return `<!doctype html><script>
localStorage.setItem('quentora.quality', ${stored});
${switchLine}
location.replace('index.html');
</script>`;
}

/** Serves `root`; resolves to { url, close() } with url ending in '/'. */
export async function startServer(root) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://loopback');
    if (url.pathname === '/bench-seed.html') {
      res.writeHead(200, { 'Content-Type': MIME['.html'], 'Cache-Control': 'no-store' });
      res.end(seedPage(url.searchParams.get('level'), url.searchParams.get('switch')));
      return;
    }
    const rel = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname).slice(1);
    const file = normalize(join(root, rel));
    try {
      if (!file.startsWith(root)) throw new Error('outside the page');
      const body = await readFile(file);
      const type = MIME[extname(file)] ?? 'application/octet-stream';
      res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  };
}
