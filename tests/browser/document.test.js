// The page document and its style sheet in Chromium, served the way the host serves
// them. Everything here holds whether or not the 3D scene starts: the document is
// read as built, and the live checks only look at the overlay layer.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DIST, launchChromium, openPage, startServer } from '../support/harness.js';

const HEAD = `
head
  meta [charset=UTF-8]
  meta [content=width=device-width, initial-scale=1.0, viewport-fit=cover, user-scalable=no, name=viewport]
  meta [content=#0d1117, name=theme-color]
  title "QUENTORA — AI Bubble Management Simulator"
  meta [content=QUENTORA: an AI-powered joke jacuzzi simulator. Two excavator joysticks, bubbling water — then press VICTORY., name=description]
  link [href=data:…, rel=icon, type=image/svg+xml]
  script [crossorigin=, src=./assets/index-<hash>.js, type=module]
  link [crossorigin=, href=./assets/index-<hash>.css, rel=stylesheet]`;

const ICON = `
svg [viewBox=0 0 32 32, xmlns=http://www.w3.org/2000/svg]
  rect [fill=#0d1117, height=32, rx=7, width=32]
  circle [cx=11, cy=20, fill=none, r=5, stroke=#d9a441, stroke-width=2]
  circle [cx=21, cy=13, fill=none, r=3.4, stroke=#58c7d9, stroke-width=2]
  circle [cx=24, cy=21, fill=#d9a441, r=2.2]`;

const SPEAKER = 'path [d=M4 9v6h4l5 4V5L8 9H4z, fill=currentColor]';
const stroked = (d, width) =>
  `path [d=${d}, fill=none, stroke=currentColor, stroke-linecap=round, stroke-width=${width}]`;
const slider = (label, value) =>
  `aria-label=${label}, aria-valuemax=100, aria-valuemin=0, aria-valuenow=${value}`;
const knob = (key, label, value) => `
      div.mc-knob [${slider(label, value)}, data-knob=${key}, role=slider, tabindex=0]
        div.dial
          div.face
            i.mark
          svg.arc [viewBox=0 0 62 62]
            circle.track [cx=31, cy=31, r=29.5]
            circle.fill [cx=31, cy=31, r=29.5]
        span.mc-label "${label}"`;
const wheel = (key, value, label, now) => `
      div.mc-wheel [${slider(label, now)}, data-stick=${key}, role=slider, tabindex=0]
        div.ticks
          div.wheel-val
            span "${value}"
        span.mc-label "${label}"`;

const BODY = `
body
  div#app
    div#stage
    header#hud
      div.brand
        svg.brand-mark [aria-hidden=true, viewBox=0 0 32 32]
          circle [cx=11, cy=20, fill=none, r=5, stroke=#d9a441, stroke-width=2]
          circle [cx=21, cy=13, fill=none, r=3.4, stroke=#58c7d9, stroke-width=2]
          circle [cx=24, cy=21, fill=#d9a441, r=2.2]
        div.brand-text
          span.brand-name "QUENTORA"
          span.brand-sub "AI Bubble Management Simulator"
      p#hint.hint.hidden <markup>
    div#modeTag.hidden "MEDIUM"
    div#tierProgress.hidden [aria-label=Changing the quality, aria-valuemax=100, aria-valuemin=0, aria-valuenow=0, role=progressbar]
      div.progress-track
        div.progress-fill
    div#qualityChip
      span.mc-qlabel "QUALITY"
      div.mc-qbtns
        button [data-q=low, type=button] "LOW"
        button [data-q=medium, type=button] "MEDIUM"
        button [data-q=high, type=button] "HIGH"
        button [data-q=uhigh, type=button] "UHIGH"
    div#swanMenu.hidden
      button#swanMake [type=button] "Make a swan"
    button#controlBtn [aria-label=Open control console, type=button] "CONTROL"
    div#hud-actions
      button#infoBtn [aria-label=Show help, title=How to play, type=button] "i"
      button#muteBtn [aria-label=Toggle sound, title=Sound on/off, type=button]
        svg#iconSoundOn [aria-hidden=true, height=18, viewBox=0 0 24 24, width=18]
          ${SPEAKER}
          ${stroked('M16 8.5a5 5 0 0 1 0 7', '1.8')}
          ${stroked('M18.2 6.2a8 8 0 0 1 0 11.6', '1.8')}
        svg#iconSoundOff.hidden [aria-hidden=true, height=18, viewBox=0 0 24 24, width=18]
          ${SPEAKER}
          ${stroked('M16.5 9.5l5 5m0-5l-5 5', '1.8')}
    button#victoryBtn [type=button] "VICTORY"
  div#mobileConsole.hidden [aria-label=Control console, role=group]
    button#mcClose [aria-label=Close console, type=button]
      svg [aria-hidden=true, height=14, viewBox=0 0 24 24, width=14]
        ${stroked('M6 6l12 12M18 6L6 18', '2.6')}
    div.mc-row${knob('bubbles', 'BUBBLES', 60)}${knob('heat', 'HEAT', 55)}${knob('lights', 'LIGHTS', 12)}${wheel('jets', '40', 'JETS', 40)}${wheel('drain', '0', 'DRAIN', 100)}
  div#overlay.hidden [aria-labelledby=overlayTitle, aria-modal=true, role=dialog]
    div.overlay-card
      p.overlay-eyebrow "Official result"
      h1#overlayTitle.overlay-title "VICTORY"
      p#overlayLine.overlay-line "The bubbles are managed."
      p#overlayStats.overlay-stats
      button#overlayBtn [type=button] "Keep soaking"
  div#nogl.hidden "WebGL is not available in this browser."
  div#loading [aria-label=Filling the tub, aria-valuemax=100, aria-valuemin=0, aria-valuenow=0, role=progressbar]
    svg.brand-mark [aria-hidden=true, viewBox=0 0 32 32]
      circle [cx=11, cy=20, fill=none, r=5, stroke=#d9a441, stroke-width=2]
      circle [cx=21, cy=13, fill=none, r=3.4, stroke=#58c7d9, stroke-width=2]
      circle [cx=24, cy=21, fill=#d9a441, r=2.2]
    span "Filling the tub…"
    div.progress-track
      div.progress-fill
  div#readout [aria-live=polite]`;

const HINT =
  'Excavator rig (quality — click the mirror or use the QUALITY buttons below): left stick — ' +
  '<b>JETS</b>, right stick — <b>DRAIN</b> (0 empty, 100 full); knobs — <b>BUBBLES</b>, ' +
  '<b>HEAT</b>, <b>LIGHTS</b>. Benches, candles and puddles are draggable. Perfect setup ' +
  'deserves <b>VICTORY</b>.';

// The keys, in a second short line after the hint's own text.
const HINT_KEYS =
  '<br><span class="hint-keys">Keys: <b>1</b>–<b>5</b> choose a control, <b>↑</b> <b>↓</b> ' +
  'set it, <b>V</b> victory, <b>M</b> mute, <b>Q</b> quality, <b>H</b> help, <b>Esc</b> close.' +
  '</span>';

const HIDDEN_AT_LOAD = [
  'hint',
  'modeTag',
  'tierProgress',
  'swanMenu',
  'iconSoundOff',
  'mobileConsole',
  'overlay',
  'nogl',
].sort();

let server;
let browser;
let view;
let page;
// A page of its own for reading the built document, so that parsing never waits
// for the busy scene page.
let reader;

beforeAll(async () => {
  if (!existsSync(join(DIST, 'index.html'))) {
    throw new Error('dist/index.html is missing: run `npm run build` first');
  }
  server = await startServer();
  browser = await launchChromium();
  view = await openPage(browser, server, { width: 1280, height: 800 });
  page = view.page;
  reader = await browser.newPage();
});

afterAll(async () => {
  await reader?.close();
  await view?.close();
  await browser?.close();
  await server?.close();
});

/**
 * The built document parsed without running anything, as indented outlines:
 * tag#id.classes [sorted attributes] "own text".
 */
async function parsedDocument() {
  const html = readFileSync(join(DIST, 'index.html'), 'utf8');
  return reader.evaluate((source) => {
    const outline = (root) => {
      const lines = [];
      const walk = (el, depth) => {
        let line = '  '.repeat(depth) + el.localName;
        if (el.id) line += `#${el.id}`;
        for (const c of el.classList) line += `.${c}`;
        const attrs = [...el.attributes]
          .filter((a) => a.name !== 'id' && a.name !== 'class')
          .sort((a, b) => (a.name < b.name ? -1 : 1))
          .map((a) => {
            const value = a.value
              .replace(/^data:.*/s, 'data:…')
              .replace(/index-[\w-]+\.(js|css)$/, 'index-<hash>.$1');
            return `${a.name}=${value}`;
          });
        if (attrs.length) line += ` [${attrs.join(', ')}]`;
        const kids = [...el.children];
        // Running text with bold words is compared as markup on its own.
        const inline = ['b', 'br', 'span'];
        if (
          kids.some((k) => k.localName === 'b') &&
          kids.every((k) => inline.includes(k.localName))
        ) {
          lines.push(`${line} <markup>`);
          return;
        }
        const text = [...el.childNodes]
          .filter((n) => n.nodeType === Node.TEXT_NODE)
          .map((n) => n.data)
          .join('')
          .replace(/\s+/g, ' ')
          .trim();
        if (text) line += ` "${text}"`;
        lines.push(line);
        for (const kid of kids) walk(kid, depth + 1);
      };
      walk(root, 0);
      return lines.join('\n');
    };
    const doc = new DOMParser().parseFromString(source, 'text/html');
    const icon = doc.querySelector('link[rel=icon]').getAttribute('href');
    const iconSvg = decodeURIComponent(icon.slice(icon.indexOf(',') + 1));
    const iconDoc = new DOMParser().parseFromString(iconSvg, 'image/svg+xml');
    return {
      doctype: doc.doctype?.name ?? null,
      lang: doc.documentElement.getAttribute('lang'),
      head: outline(doc.head),
      body: outline(doc.body),
      hint: doc.getElementById('hint').innerHTML,
      icon,
      iconTree: outline(iconDoc.documentElement),
      inlineScripts: [...doc.scripts].filter((el) => !el.src).length,
      handlers: [...doc.querySelectorAll('*')].flatMap((el) =>
        [...el.attributes].filter((a) => a.name.startsWith('on')).map((a) => a.name),
      ),
      hiddenIds: [...doc.querySelectorAll('.hidden')].map((el) => el.id).sort(),
    };
  }, html);
}

/** Sets the viewport and waits until the layout has settled on the new width. */
async function resize(width, height = 800) {
  await page.setViewportSize({ width, height });
  await page.waitForFunction((w) => window.innerWidth === w, width);
}

const setHidden = (id, hidden) =>
  page.evaluate(([i, h]) => document.getElementById(i).classList.toggle('hidden', h), [id, hidden]);

/** Whether a press at the centre of `selector` lands inside `target`. */
const pressLandsIn = (selector, target) =>
  page.evaluate(
    ([sel, tgt]) => {
      const r = document.querySelector(sel).getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return hit?.closest(tgt) != null;
    },
    [selector, target],
  );

describe('the built document', () => {
  it('has the head in order: charset, viewport, theme, title, description, icon, module, style sheet', async () => {
    const doc = await parsedDocument();
    expect(doc.doctype).toBe('html');
    expect(doc.lang).toBe('en');
    expect(doc.head).toBe(HEAD.trim());
  });

  it('carries its icon inline as a percent-encoded SVG and holds no script of its own', async () => {
    const doc = await parsedDocument();
    expect(doc.icon).toMatch(/^data:image\/svg\+xml,[^<>"'#\s]+$/);
    expect(doc.iconTree).toBe(ICON.trim());
    expect(doc.inlineScripts).toBe(0);
    expect(doc.handlers).toEqual([]);
  });

  it('has the exact element tree, attributes and texts', async () => {
    const doc = await parsedDocument();
    expect(doc.body).toBe(BODY.trim());
    expect(doc.hint).toBe(HINT + HINT_KEYS);
    expect(doc.hiddenIds).toEqual(HIDDEN_AT_LOAD);
  });

  it('references exactly the built script and style sheet, loaded under the host policy', async () => {
    const html = readFileSync(join(DIST, 'index.html'), 'utf8');
    const script = html.match(
      /<script type="module" crossorigin src="\.\/(assets\/index-[\w-]+\.js)">/,
    );
    const style = html.match(
      /<link rel="stylesheet" crossorigin href="\.\/(assets\/index-[\w-]+\.css)">/,
    );
    expect(script && existsSync(join(DIST, script[1]))).toBe(true);
    expect(style && existsSync(join(DIST, style[1]))).toBe(true);
    expect(view.errors.filter((e) => /Content Security Policy/i.test(String(e)))).toEqual([]);
    expect(view.consoleLines.filter((l) => /Content Security Policy/i.test(l.text))).toEqual([]);
  });
});

describe('the page at load', () => {
  it('shows the overlay layer and keeps the hidden set hidden', async () => {
    await resize(1280);
    const state = await page.evaluate(() => {
      const shown = (el) =>
        getComputedStyle(el).display !== 'none' && el.getClientRects().length > 0;
      const byId = (id) => document.getElementById(id);
      return {
        hidden: [...document.querySelectorAll('.hidden')].map((el) => el.id).sort(),
        shown: ['stage', 'hud', 'infoBtn', 'muteBtn', 'iconSoundOn', 'victoryBtn', 'qualityChip']
          .filter((id) => shown(byId(id)))
          .concat(shown(document.querySelector('.brand')) ? ['brand'] : []),
        displayedHidden: [...document.querySelectorAll('.hidden')].filter(shown).map((el) => el.id),
      };
    });
    expect(state.hidden).toEqual(HIDDEN_AT_LOAD);
    expect(state.shown).toEqual([
      'stage',
      'hud',
      'infoBtn',
      'muteBtn',
      'iconSoundOn',
      'victoryBtn',
      'qualityChip',
      'brand',
    ]);
    expect(state.displayedHidden).toEqual([]);
  });

  it('lets the hidden class beat any other display value', async () => {
    const display = await page.evaluate(() => {
      const el = document.getElementById('nogl');
      el.style.display = 'grid';
      const value = getComputedStyle(el).display;
      el.style.display = '';
      return value;
    });
    expect(display).toBe('none');
  });

  it('shows and hides the mode tag at once, without a fade', async () => {
    const style = await page.evaluate(() => {
      const s = getComputedStyle(document.getElementById('modeTag'));
      return { transition: s.transitionDuration, animation: s.animationName, z: s.zIndex };
    });
    expect(style).toEqual({ transition: '0s', animation: 'none', z: '7' });
  });
});

describe('motion', () => {
  it('fades the overlay in while its card rises into place with an overshoot', async () => {
    await resize(1280);
    await setHidden('overlay', false);
    try {
      const frames = await page.evaluate(() => {
        const overlay = document.getElementById('overlay');
        const card = overlay.querySelector('.overlay-card');
        const animations = overlay.getAnimations({ subtree: true });
        const look = () => ({
          overlay: getComputedStyle(overlay).opacity,
          card: `${getComputedStyle(card).opacity} ${getComputedStyle(card).transform}`,
        });
        const timing = animations
          .map((a) => {
            // A CSS animation's timing function rides on its keyframes.
            const easing = a.effect.getKeyframes()[0].easing;
            const name = a.effect.target.id || a.effect.target.className;
            return `${name} ${a.effect.getComputedTiming().duration} ${easing}`;
          })
          .sort();
        for (const a of animations) {
          a.pause();
          a.currentTime = 0;
        }
        const start = look();
        for (const a of animations) a.finish();
        return { timing, start, end: look() };
      });
      expect(frames.timing).toEqual([
        'overlay 350 ease',
        'overlay-card 450 cubic-bezier(0.2, 1.4, 0.4, 1)',
      ]);
      expect(frames.start).toEqual({ overlay: '0', card: '0 matrix(0.85, 0, 0, 0.85, 0, 20)' });
      expect(frames.end).toEqual({ overlay: '1', card: '1 none' });
    } finally {
      await setHidden('overlay', true);
    }
  });

  it('pulses VICTORY forever, 2.2 s a cycle', async () => {
    const pulse = await page.evaluate(() => {
      const [a] = document.getElementById('victoryBtn').getAnimations();
      const t = a.effect.getComputedTiming();
      const shadows = a.effect.getKeyframes().map((k) => `${k.offset} ${k.boxShadow}`);
      return {
        duration: t.duration,
        iterations: t.iterations,
        easing: a.effect.getKeyframes()[0].easing,
        shadows,
      };
    });
    expect(pulse).toMatchObject({ duration: 2200, iterations: Infinity });
    expect(pulse.shadows).toHaveLength(3);
    expect(pulse.shadows[0].replace(/^0 /, '')).toBe(pulse.shadows[2].replace(/^1 /, ''));
    expect(pulse.shadows[1]).toMatch(/^0\.5 .*10px/);
  });
});

describe('layouts', () => {
  const measure = () =>
    page.evaluate(() => {
      const rect = (sel) => {
        const r = document.querySelector(sel).getBoundingClientRect();
        return {
          left: r.left,
          right: r.right,
          top: r.top,
          bottom: r.bottom,
          cx: r.left + r.width / 2,
        };
      };
      const css = (sel) => getComputedStyle(document.querySelector(sel));
      return {
        chip: css('#qualityChip').display,
        control: css('#controlBtn').display,
        hud: `${css('#hud').flexDirection} ${css('#hud').alignItems}`,
        hint: `${css('.hint').textAlign} ${css('.hint').maxWidth}`,
        brandSub: css('.brand-sub').display,
        actions: rect('#hud-actions'),
        victory: rect('#victoryBtn'),
        chipBox: css('#qualityChip').display === 'none' ? null : rect('#qualityChip'),
        controlBox: css('#controlBtn').display === 'none' ? null : rect('#controlBtn'),
        cardPadding: css('.overlay-card').padding,
      };
    });

  it.each([
    [1280, 'wide'],
    [721, 'wide'],
    [720, 'narrow'],
    [360, 'narrow'],
  ])('at %ipx the %s layout applies', async (width, kind) => {
    await resize(width);
    const m = await measure();
    const wide = kind === 'wide';
    expect(m.chip).toBe(wide ? 'flex' : 'none');
    expect(m.control === 'none').toBe(wide);
    expect(m.hud).toBe(wide ? 'row flex-start' : 'column flex-start');
    expect(m.hint).toBe(wide ? 'right 380px' : 'left 100%');
    expect(m.brandSub).toBe(wide ? 'block' : 'none');
    expect(m.cardPadding).toBe(wide ? '40px 48px' : '30px 24px');
    // The info and mute buttons: bottom right when wide, top right when narrow.
    expect(m.actions.right).toBe(width - 18);
    if (wide) expect(m.actions.bottom).toBe(800 - 22);
    else expect(m.actions.top).toBe(14);
    // VICTORY sits centred at the bottom, except where that would cover CONTROL.
    expect(m.victory.cx).toBeCloseTo(Math.max(width / 2, 226), 0);
    expect(m.victory.bottom).toBe(800 - 22);
    // The chip (wide) and CONTROL (narrow) take the same bottom-left place; where VICTORY
    // would reach the chip, the chip sits a row higher.
    const corner = wide ? m.chipBox : m.controlBox;
    expect(corner.left).toBe(12);
    expect(corner.bottom).toBe(width > 720 && width <= 1010 ? 800 - 88 : 800 - 14);
  });

  it.each([
    [360, 640],
    [480, 800],
    [720, 900],
    [800, 700],
    [1011, 700],
    [1280, 800],
  ])('at %i x %i no two visible HUD buttons overlap', async (width, height) => {
    await resize(width, height);
    const boxes = await page.evaluate(() =>
      [...document.querySelectorAll('button')]
        .filter((b) => b.getClientRects().length > 0 && !b.closest('.hidden'))
        .map((b) => {
          const r = b.getBoundingClientRect();
          return {
            name: b.id || b.dataset.q,
            left: r.left,
            right: r.right,
            top: r.top,
            bottom: r.bottom,
          };
        }),
    );
    expect(boxes.map((b) => b.name)).toContain('victoryBtn');
    const overlaps = [];
    for (const a of boxes) {
      for (const b of boxes) {
        const apart =
          a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        if (a.name < b.name && !apart) overlaps.push(`${a.name} × ${b.name}`);
      }
    }
    expect(overlaps).toEqual([]);
    // every one inside the window, so it can be pressed
    for (const b of boxes) {
      expect(b.left >= 0 && b.top >= 0 && b.right <= width && b.bottom <= height).toBe(true);
    }
    await resize(1280);
  });

  it('keeps an open console to narrow windows, whatever its class says', async () => {
    const consoleState = () =>
      page.evaluate(() => {
        const el = document.getElementById('mobileConsole');
        const r = el.getBoundingClientRect();
        return {
          display: getComputedStyle(el).display,
          hidden: el.classList.contains('hidden'),
          bottom: r.bottom,
          width: r.width,
        };
      });
    await resize(720);
    await setHidden('mobileConsole', false);
    try {
      expect(await consoleState()).toEqual({
        display: 'block',
        hidden: false,
        bottom: 800,
        width: 720,
      });
      await resize(721);
      expect(await consoleState()).toMatchObject({ display: 'none', hidden: false });
      await resize(720);
      expect(await consoleState()).toMatchObject({ display: 'block', hidden: false });
    } finally {
      await setHidden('mobileConsole', true);
    }
  });
});

describe('pointer layering', () => {
  it('lets presses on the brand and the hint fall through to the stage', async () => {
    await resize(1280);
    await setHidden('hint', false);
    try {
      expect(await pressLandsIn('.brand-name', '#stage')).toBe(true);
      expect(await pressLandsIn('.brand-mark', '#stage')).toBe(true);
      expect(await pressLandsIn('#hint', '#stage')).toBe(true);
    } finally {
      await setHidden('hint', true);
    }
  });

  it.each([
    [1280, '#infoBtn'],
    [1280, '#muteBtn'],
    [1280, '#victoryBtn'],
    [1280, '.mc-qbtns button[data-q="high"]'],
    [720, '#controlBtn'],
    [720, '#muteBtn'],
  ])('at %ipx gives presses on %s to that button', async (width, selector) => {
    await resize(width);
    expect(await pressLandsIn(selector, selector)).toBe(true);
  });

  it('covers the whole stage and HUD with the overlay, mode tag and chip included', async () => {
    await resize(1280);
    await setHidden('overlay', false);
    await setHidden('modeTag', false);
    try {
      const covered = ['#victoryBtn', '#qualityChip', '#modeTag', '#infoBtn', '#muteBtn', '.brand'];
      for (const selector of covered) {
        expect([selector, await pressLandsIn(selector, '#overlay')]).toEqual([selector, true]);
      }
      expect(await pressLandsIn('#overlayBtn', '#overlayBtn')).toBe(true);
    } finally {
      await setHidden('modeTag', true);
      await setHidden('overlay', true);
    }
  });

  it('keeps the console above the overlay in a narrow window', async () => {
    await resize(720);
    await setHidden('overlay', false);
    await setHidden('mobileConsole', false);
    try {
      const controls = [
        '.mc-knob[data-knob="heat"] .dial',
        '.mc-wheel[data-stick="drain"]',
        '#mcClose',
      ];
      for (const selector of controls) {
        expect([selector, await pressLandsIn(selector, selector)]).toEqual([selector, true]);
      }
      // CONTROL lies under the console; the buttons at the top under the overlay.
      expect(await pressLandsIn('#controlBtn', '#mobileConsole')).toBe(true);
      expect(await pressLandsIn('#muteBtn', '#overlay')).toBe(true);
      expect(await pressLandsIn('#overlayBtn', '#overlayBtn')).toBe(true);
    } finally {
      await setHidden('mobileConsole', true);
      await setHidden('overlay', true);
    }
  });
});
