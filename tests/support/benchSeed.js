// The bench's seed route for the page server: /bench-seed.html?level=<level> stores a
// quality level (and with &switch=<level>@<seconds> the quality change the metered build's
// meter makes later) in the origin's local storage and moves on to the page, so Chromium
// starts at a stored level the same way the desktop window does.

function seedPage(level, change) {
  const stored = JSON.stringify(String(level));
  const switchLine =
    change === null
      ? ''
      : `localStorage.setItem('quentora.meter.switch', ${JSON.stringify(change)});`;
  return `<!doctype html><script>
localStorage.setItem('quentora.quality', ${stored});
${switchLine}
location.replace('index.html');
</script>`;
}

/** A `routes` answer for startServer: the seed page, with no policy of its own. */
export function benchSeedRoute(path, req, res, url) {
  if (path !== '/bench-seed.html') return false;
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(seedPage(url.searchParams.get('level'), url.searchParams.get('switch')));
  return true;
}
