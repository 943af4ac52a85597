// Runs inside the real web view of quentora-probe and reports each finding as
// one console line "PROBE <name> <json>"; tests/native/run.sh reads them.
const report = (name, value) => console.log(`PROBE ${name} ${JSON.stringify(value)}`);

const violations = [];
document.addEventListener('securitypolicyviolation', (event) => {
  violations.push(event.effectiveDirective || event.violatedDirective);
});

// What the native tests send by hand: a page that starts to leave says so at once,
// and each key is reported after a round trip to the host, so that its line
// comes after anything the key (or input before it) asked the host to decide.
window.addEventListener('beforeunload', () => report('leaving', true));
window.addEventListener('keydown', (event) => {
  setTimeout(() => {
    fetch('probe.js', { cache: 'no-store' })
      .catch(() => null)
      .then(() => report('key', event.key));
  });
});

report('module-ran', true);
// The page steers from gamepads through this; WebKitGTK offers it when built with libmanette.
report('gamepad-api', typeof navigator.getGamepads === 'function');

// The host refuses reloads: a reload the page asks for itself must not happen
// (a second load would report module-ran again and count 2 here).
const loads = Number(sessionStorage.getItem('probe.loads') ?? '0') + 1;
sessionStorage.setItem('probe.loads', String(loads));
report('page-loads', loads);
if (loads === 1) location.reload();
// The document's own inline script is listed by hash in script-src.
report('listed-inline-ran', window.listedInlineRan === true);

// An inline script the policy does not list must not run.
const unlisted = document.createElement('script');
unlisted.textContent = 'window.unlistedInlineRan = true;';
document.head.appendChild(unlisted);
report('unlisted-inline-ran', window.unlistedInlineRan === true);

let crossOrigin = 'loaded';
try {
  await fetch('http://127.0.0.1:9/x');
} catch {
  crossOrigin = 'refused';
}
report('cross-origin-fetch', crossOrigin);
await new Promise((resolve) => setTimeout(resolve, 200));
report('violations', violations);

let missing = 'loaded';
try {
  await fetch('no-such-file.js');
} catch {
  missing = 'not found';
}
report('missing-key', missing);

const stored = Number(localStorage.getItem('probe.count') ?? '0');
localStorage.setItem('probe.count', String(stored + 1));
report('storage-count', stored);
// The page's one setting, under its own key: the first run picks a level, the next finds it.
report('stored-quality', localStorage.getItem('quentora.quality'));
if (localStorage.getItem('quentora.quality') === null)
  localStorage.setItem('quentora.quality', 'high');

// The page's own clip decodes in the real web view: once at the context's
// default rate, as the page does, and once at 32 kHz so nothing is resampled.
async function decodeClip(options) {
  try {
    const response = await fetch(new URL('audio/jacuzzi-ambience.mp3', document.baseURI));
    const data = await response.arrayBuffer();
    const context = new AudioContext(options);
    const buffer = await context.decodeAudioData(data);
    await context.close();
    return {
      duration: buffer.duration,
      sampleRate: buffer.sampleRate,
      channels: buffer.numberOfChannels,
    };
  } catch (error) {
    return { error: String(error) };
  }
}
report('audio', await decodeClip());
report('audio-32k', await decodeClip({ sampleRate: 32000 }));
report('done', true);
