// The level policy over a real tier applier, with light fakes of the handles a tier touches.
import { Mesh, MeshBasicMaterial, MeshStandardMaterial, Scene } from 'three';
import { describe, expect, it } from 'vitest';
import { createFrameTiming } from '../app/frameTiming.js';
import { QualityManager } from './QualityManager.js';
import { TierApplier } from './TierApplier.js';
import { qualityLine, qualityTiers } from './qualityRules.js';

/** The line a tier's application prints, from the tier table itself. */
const lineOf = (tier) => qualityLine(tier, qualityTiers(1)[tier]);

/** Light fakes of the handles a tier touches, recording what happens to them. */
function fixture({ stored = null, dpr = 1, software = false } = {}) {
  const calls = [];
  const store = new Map(stored === null ? [] : [['quentora.quality', stored]]);
  const storage = {
    getItem: (k) => (store.has(k) ? store.get(k) : null),
    setItem: (k, v) => store.set(k, String(v)),
  };
  const renderer = {
    pr: 1,
    shadowMap: { enabled: false, needsUpdate: true },
    setPixelRatio(p) {
      this.pr = p;
      calls.push(['renderer.pr', p]);
    },
    getPixelRatio() {
      return this.pr;
    },
  };
  const composer = {
    setPixelRatio: (p) => calls.push(['composer.pr', p]),
    renderTarget1: { dispose: () => calls.push(['composer.target1.dispose']) },
    renderTarget2: { dispose: () => calls.push(['composer.target2.dispose']) },
  };
  const bloomPass = { enabled: true, dispose: () => calls.push(['bloom.dispose']) };
  const resolution = {
    x: 0,
    y: 0,
    set(x, y) {
      this.x = x;
      this.y = y;
    },
  };
  const fxaaPass = { enabled: true, material: { uniforms: { resolution: { value: resolution } } } };
  const scene = new Scene();
  const single = new MeshStandardMaterial();
  const pair = [new MeshBasicMaterial(), new MeshStandardMaterial()];
  scene.add(new Mesh(undefined, single), new Mesh(undefined, pair));
  const world = {
    softwareFloor: false,
    environmentMissing: false,
    prepareEnvironment() {
      if (!this.environmentMissing) return false;
      this.environmentMissing = false;
      calls.push(['world.environment']);
      return true;
    },
    setSoftwareFloor(on) {
      this.softwareFloor = on;
      calls.push(['world.floor', on]);
    },
    applyTier: (row, { direct, mirrorReal }) =>
      calls.push(['world.tier', row.bubbleScale, direct ? 'direct' : 'composed', mirrorReal]),
  };
  // Compiles a tier's programs in two steps.
  const warmup = {
    done: true,
    stepsLeft: 0,
    start(toScreen, { onCanvas = false } = {}) {
      calls.push(['warmup.start', toScreen, onCanvas ? 'on the canvas' : 'off it']);
      this.done = false;
      this.stepsLeft = 2;
    },
    step() {
      calls.push(['warmup.step']);
      this.stepsLeft -= 1;
      this.done = this.stepsLeft === 0;
    },
  };
  const lines = [];
  const clock = { elapsedSeconds: 0 };
  const timing = createFrameTiming();
  const tiers = qualityTiers(dpr);
  const applier = new TierApplier({
    renderer,
    composer,
    bloomPass,
    fxaaPass,
    scene,
    timing,
    tiers,
    view: { innerWidth: 1000, innerHeight: 500 },
    world,
    warmup,
    software,
    log: { info: (line) => lines.push(line) },
  });
  const manager = new QualityManager({ applier, tiers, storage, clock, software });
  // What the overlay hears of each level the user picks: [level, flash the mode tag].
  const heard = [];
  manager.onLevelChange((level, flash) => heard.push([level, flash]));
  return {
    manager,
    calls,
    store,
    renderer,
    bloomPass,
    fxaaPass,
    resolution,
    single,
    pair,
    heard,
    world,
    lines,
    clock,
    timing,
  };
}

/** Feeds the sampler `windows` whole 2 s frame-rate windows at `fps`, advancing the clock. */
function runAt(f, fps, windows = 1) {
  for (let w = 0; w < windows; w++) {
    do {
      f.clock.elapsedSeconds += 1 / fps;
      f.manager.sample(1 / fps);
    } while (f.manager.sampler.sampleFrames !== 0);
  }
}

describe('QualityManager start', () => {
  it('applies the stored level in order and writes nothing back', () => {
    const f = fixture({ stored: 'garbage' });
    f.manager.start();
    expect(f.manager.qualityLevel).toBe('medium');
    expect(f.store.get('quentora.quality')).toBe('garbage');
    expect(f.calls).toEqual([
      ['renderer.pr', 0.9],
      ['composer.pr', 0.9],
      ['world.floor', false],
      ['world.tier', 0.55, 'composed', false],
    ]);
    expect(f.lines).toEqual([lineOf(2)]);
    expect(f.timing.minFrameInterval).toBeCloseTo(1 / 30, 12);
    expect([f.bloomPass.enabled, f.fxaaPass.enabled]).toEqual([false, true]);
    expect(f.resolution.x).toBeCloseTo(1 / 900, 12);
    expect(f.resolution.y).toBeCloseTo(1 / 450, 12);
  });

  it.each([
    [2, false],
    [1, true],
  ])('at level high with device pixel ratio %f: bloom on, FXAA %s, no cap', (dpr, fxaa) => {
    const f = fixture({ stored: 'high', dpr });
    f.manager.start();
    expect(f.manager.appliedTier).toBe(0);
    expect(f.renderer.pr).toBe(dpr);
    expect([f.bloomPass.enabled, f.fxaaPass.enabled]).toEqual([true, fxaa]);
    expect(f.timing.minFrameInterval).toBe(0);
  });

  it('at tier 3 turns off both passes and uses the low-detail meshes', () => {
    const f = fixture({ stored: 'low' });
    f.manager.start();
    expect([f.bloomPass.enabled, f.fxaaPass.enabled]).toEqual([false, false]);
    expect(f.calls).toContainEqual(['world.tier', 0.4, 'direct', false]);
    expect(f.lines).toEqual([lineOf(3)]);
  });
});

describe('shadow switch', () => {
  /** Counts each material's program releases and rebuild requests. */
  function watchMaterials(f) {
    const materials = [f.single, ...f.pair];
    const released = materials.map(() => 0);
    materials.forEach((m, i) => m.addEventListener('dispose', () => (released[i] += 1)));
    const versions = () => materials.map((m) => m.version);
    return { released, versions };
  }

  it.each([
    ['a chip click', (m) => m.onSetQuality('medium')],
    ['a mirror press', (m) => m.cycleQuality()],
    ['a pad step', (m) => m.stepQuality(1)],
  ])(
    '%s rebuilds every material, list entries included, keeping its programs, only when shadows change',
    (_, pick) => {
      const f = fixture({ stored: 'low' });
      const watched = watchMaterials(f);
      f.manager.start(); // shadows were already off: nothing to rebuild
      const startVersions = watched.versions();
      pick(f.manager);
      expect(f.manager.level).toBe('medium');
      expect(f.renderer.shadowMap.enabled).toBe(true);
      expect(watched.versions()).toEqual(startVersions.map((v) => v + 1));
      expect(watched.released).toEqual([0, 0, 0]);
      f.manager.onSetQuality('high'); // shadows stay on
      expect(watched.versions()).toEqual(startVersions.map((v) => v + 1));
      expect(f.renderer.shadowMap.needsUpdate).toBe(true);
    },
  );

  it('releases the programs of the tier the frame-rate judgement leaves', () => {
    const f = fixture({ stored: 'high' });
    const watched = watchMaterials(f);
    f.manager.start();
    expect(f.renderer.shadowMap.enabled).toBe(true);
    const releasedAtStart = [...watched.released];
    runAt(f, 19);
    expect(f.manager.appliedTier).toBe(3);
    expect(f.renderer.shadowMap.enabled).toBe(false);
    expect(watched.released).toEqual(releasedAtStart.map((n) => n + 1));
  });

  it('frees the post-processing targets on going to a tier that draws directly', () => {
    const f = fixture({ stored: 'high' });
    f.manager.start();
    f.manager.onSetQuality('low');
    expect(f.calls.filter(([name]) => name.endsWith('dispose'))).toEqual([
      ['composer.target1.dispose'],
      ['composer.target2.dispose'],
      ['bloom.dispose'],
    ]);
    expect(f.manager.usesComposer).toBe(false);
  });
});

describe('chip selection and mirror cycle', () => {
  it('a chip click stores the level, clears the downgrade and rearms the first window', () => {
    const f = fixture({ stored: 'uhigh' });
    f.manager.start();
    runAt(f, 25);
    expect(f.manager.appliedTier).toBe(2);
    f.manager.onSetQuality('uhigh');
    expect(f.manager.appliedTier).toBe(0);
    expect(f.store.get('quentora.quality')).toBe('uhigh');
    runAt(f, 25); // judged as a first window again
    expect(f.manager.appliedTier).toBe(2);
    expect(f.heard).toEqual([['uhigh', false]]); // no mode tag for a chip click
  });

  it('a chip value that is no level changes and stores nothing', () => {
    const f = fixture({ stored: 'high' });
    f.manager.start();
    f.manager.onSetQuality('ultra');
    expect(f.manager.qualityLevel).toBe('high');
    expect(f.store.get('quentora.quality')).toBe('high');
    expect(f.lines).toHaveLength(1);
  });

  it('a mirror click wraps from uhigh to low and asks for the mode tag, click after click', () => {
    const f = fixture({ stored: 'uhigh' });
    f.manager.start();
    f.manager.cycleQuality();
    expect(f.manager.qualityLevel).toBe('low');
    expect(f.store.get('quentora.quality')).toBe('low');
    f.manager.cycleQuality();
    expect(f.heard).toEqual([
      ['low', true],
      ['medium', true],
    ]);
  });

  it.each([
    ['medium', 1, 'high'],
    ['medium', -1, 'low'],
    ['uhigh', 1, 'uhigh'],
    ['low', -1, 'low'],
  ])('a step from %s by %s goes to %s, stored and tagged', (stored, direction, level) => {
    const f = fixture({ stored });
    f.manager.start();
    f.manager.stepQuality(direction);
    expect(f.manager.qualityLevel).toBe(level);
    expect(f.store.get('quentora.quality')).toBe(level);
    expect(f.heard).toEqual([[level, true]]);
  });

  it('a cycle keeps the first-window rule as it was', () => {
    const f = fixture({ stored: 'high' });
    f.manager.start();
    runAt(f, 60); // healthy first window
    f.manager.cycleQuality();
    runAt(f, 25); // a later window at 25 changes nothing
    expect(f.manager.appliedTier).toBe(0);
  });
});

describe('software floor and idle cap', () => {
  it('drops tier 3 to the floor after 4 s under 12 fps, with a line of the same form', () => {
    const f = fixture({ stored: 'low' });
    f.manager.start();
    f.clock.elapsedSeconds = 10;
    runAt(f, 35); // the first window: fine
    runAt(f, 10); // tier 3 already: the downgrade to 3 changes nothing
    expect(f.manager.appliedTier).toBe(3);
    runAt(f, 10, 2);
    expect(f.manager.appliedTier).toBe(4);
    expect(f.lines.at(-1)).toBe(lineOf(4));
    expect(f.calls).toContainEqual(['world.floor', true]);
    expect(f.renderer.pr).toBe(0.4);
    runAt(f, 60, 3); // fast again: the downgrade never goes back up
    expect(f.manager.appliedTier).toBe(4);
    f.manager.onSetQuality('high'); // a choice of the user's starts afresh
    expect(f.manager.appliedTier).toBe(0);
    expect(f.calls.at(-2)).toEqual(['world.floor', false]);
  });

  it.each([
    ['high', 0, 1 / 15],
    ['low', 1 / 24, 1 / 15],
  ])('at level %s an idle window caps frames at 15 a second', (stored, capped, idle) => {
    const f = fixture({ stored });
    f.manager.start();
    expect(f.timing.minFrameInterval).toBeCloseTo(capped, 12);
    f.manager.setIdle(true);
    expect(f.timing.minFrameInterval).toBeCloseTo(idle, 12);
    f.manager.setIdle(false);
    expect(f.timing.minFrameInterval).toBeCloseTo(capped, 12);
  });

  it('does not judge frames taken under the idle cap', () => {
    const f = fixture({ stored: 'high' });
    f.manager.start();
    f.manager.setIdle(true);
    f.clock.elapsedSeconds = 10;
    for (let i = 0; i < 100; i++) f.manager.sample(1 / 15);
    expect(f.manager.appliedTier).toBe(0);
    f.manager.setIdle(false);
    runAt(f, 60);
    expect(f.manager.appliedTier).toBe(0);
  });
});

describe('adaptive downgrade', () => {
  it('at uhigh a first window of 25 gives tier 2 with the real mirror still on', () => {
    const f = fixture({ stored: 'uhigh' });
    f.manager.start();
    f.calls.length = 0;
    runAt(f, 25);
    expect(f.manager.appliedTier).toBe(2);
    expect(f.calls.at(-1)).toEqual(['world.tier', 0.55, 'composed', true]);
  });

  it('at low a first window of 25 applies tier 3 again and prints again', () => {
    const f = fixture({ stored: 'low' });
    f.manager.start();
    runAt(f, 25);
    expect(f.lines).toHaveLength(2);
    expect(f.lines[1]).toBe(f.lines[0]);
  });

  it('after a healthy first window drops to tier 3 only on a slow later window, never back up', () => {
    const f = fixture({ stored: 'high' });
    f.manager.start();
    runAt(f, 60);
    runAt(f, 20);
    expect(f.manager.appliedTier).toBe(0);
    runAt(f, 15);
    expect(f.manager.appliedTier).toBe(3);
    runAt(f, 60, 5);
    expect(f.manager.appliedTier).toBe(3);
    expect(f.lines).toHaveLength(2);
  });
});

describe('on a software rasteriser', () => {
  it('starts at the floor whatever the stored level, without applying a richer tier first', () => {
    const f = fixture({ stored: 'high', software: true });
    f.manager.start();
    expect(f.lines).toEqual([lineOf(4)]);
    expect(f.manager.qualityLevel).toBe('high');
    expect(f.calls).toContainEqual(['world.floor', true]);
    expect(f.calls).not.toContainEqual(['world.floor', false]);
    // nothing is on the canvas yet: the warm-up may draw there
    expect(f.calls.at(-1)).toEqual(['warmup.start', true, 'on the canvas']);
  });

  it('keeps the last picture while the programs compile, then sets the pixel ratio once', () => {
    const f = fixture({ software: true });
    f.manager.start();
    expect(f.renderer.pr).toBe(1); // not yet: a new ratio would clear the canvas
    expect([f.manager.stepPreparation(), f.manager.stepPreparation()]).toEqual([false, false]);
    expect(f.calls.filter(([name]) => name === 'warmup.step')).toHaveLength(2);
    expect(f.manager.stepPreparation()).toBe(true);
    expect(f.renderer.pr).toBe(1); // only a frame that draws sets it
    f.manager.commitPixelRatio();
    expect(f.renderer.pr).toBe(0.4);
    expect(f.resolution.x).toBeCloseTo(1 / 400, 12);
    f.calls.length = 0;
    expect(f.manager.stepPreparation()).toBe(true);
    f.manager.commitPixelRatio();
    expect(f.calls).toEqual([]);
  });

  it.each([
    ['a chip choice', (m) => m.onSetQuality('low'), 'low', true],
    ['a mirror click', (m) => m.cycleQuality(), 'high', false],
    ['a shoulder button', (m) => m.stepQuality(-1), 'low', true],
  ])(
    '%s tells the overlay at once and compiles before its first frame',
    (_, press, level, direct) => {
      const f = fixture({ stored: 'medium', software: true });
      f.manager.start();
      while (!f.manager.stepPreparation());
      const heard = [];
      f.manager.onLevelChange(() => heard.push(f.manager.qualityLevel));
      f.calls.length = 0;
      press(f.manager);
      expect(heard).toEqual([level]);
      // the last picture stays on the canvas: the warm-up draws elsewhere
      expect(f.calls).toContainEqual(['warmup.start', direct, 'off it']);
      expect(f.calls.some(([name]) => name === 'renderer.pr')).toBe(false);
      expect(f.manager.stepPreparation()).toBe(false);
    },
  );

  it('leaving the floor gives the environment a frame of its own before the warm-up', () => {
    const f = fixture({ stored: 'medium', software: true });
    f.manager.start();
    while (!f.manager.stepPreparation());
    f.world.environmentMissing = true;
    f.calls.length = 0;
    f.manager.onSetQuality('high');
    expect(f.calls).not.toContainEqual(['world.environment']); // not in the press
    expect(f.manager.stepPreparation()).toBe(false);
    expect(
      f.calls.filter(([name]) => name.startsWith('warmup.step') || name === 'world.environment'),
    ).toEqual([['world.environment']]);
    expect(f.manager.stepPreparation()).toBe(false);
    expect(f.calls.at(-1)).toEqual(['warmup.step']);
  });

  it('never leaves the floor by a judgement; a level the user picks applies and is judged', () => {
    const f = fixture({ stored: 'medium', software: true });
    f.manager.start();
    f.clock.elapsedSeconds = 10;
    runAt(f, 25); // a first window that alone would impose tier 2
    expect(f.manager.appliedTier).toBe(4);
    expect(f.lines).toHaveLength(1);
    f.manager.onSetQuality('high');
    expect(f.manager.appliedTier).toBe(0);
    runAt(f, 8); // slow: the first window imposes tier 3 ...
    expect(f.manager.appliedTier).toBe(3);
    runAt(f, 8, 2); // ... and 4 s more under 12 fps the floor
    expect(f.manager.appliedTier).toBe(4);
  });

  it('with a GPU sets the pixel ratio with the tier and never waits to draw', () => {
    const f = fixture({ stored: 'high' });
    f.manager.start();
    expect(f.renderer.pr).toBe(1);
    expect(f.calls.some(([name]) => name.startsWith('warmup'))).toBe(false);
    expect(f.manager.stepPreparation()).toBe(true);
    f.manager.onSetQuality('medium');
    expect(f.renderer.pr).toBe(0.9);
    expect(f.manager.stepPreparation()).toBe(true);
  });
});

/**
 * `count` display frames as the page's loop runs them: each first tells the time since the
 * last one (`frameSeconds`), then draws when the tier is ready.
 */
function drawFrames(f, count, frameSeconds) {
  for (let i = 0; i < count; i++) {
    f.manager.noteDisplayFrame(frameSeconds);
    if (f.manager.stepPreparation()) f.manager.commitPixelRatio();
  }
}

const pixelRatiosSet = (f) => f.calls.filter(([name]) => name === 'renderer.pr').map(([, p]) => p);

describe('dynamic resolution at the software floor', () => {
  /** A software start at the floor, its programs compiled and its first picture drawn. */
  function floorDrawn(options = {}) {
    const f = fixture({ stored: 'medium', software: true, ...options });
    f.manager.start();
    drawFrames(f, 3, 0.02);
    f.calls.length = 0;
    return f;
  }

  it('raises the ratio a step at a time while frames are fast, changing no program', () => {
    const f = floorDrawn();
    const versions = [f.single.version, ...f.pair.map((m) => m.version)];
    drawFrames(f, 60, 0.017);
    expect(pixelRatiosSet(f)).toEqual([0.45, 0.5]);
    // each set right before a draw: the FXAA resolution follows, nothing compiles
    expect(f.calls.filter(([name]) => !name.endsWith('.pr'))).toEqual([]);
    expect([f.single.version, ...f.pair.map((m) => m.version)]).toEqual(versions);
    expect(f.lines).toHaveLength(1);
    expect(f.manager.pixelRatio).toBe(0.5);
  });

  it.each([
    ['slower than the target of 24 a second', 0.06],
    ['in the band between fast and slow', 0.038],
  ])('keeps the ratio while frames are %s', (_, frameSeconds) => {
    const f = floorDrawn();
    drawFrames(f, 120, frameSeconds);
    expect(pixelRatiosSet(f)).toEqual([]);
    expect(f.manager.pixelRatio).toBe(0.4);
  });

  it('lowers the ratio when frames turn slow, and the floor applied anew starts from 0.4', () => {
    const f = floorDrawn();
    drawFrames(f, 60, 0.017);
    drawFrames(f, 20, 0.06);
    expect(pixelRatiosSet(f)).toEqual([0.45, 0.5, 0.45]);
    f.manager.onSetQuality('high');
    drawFrames(f, 3, 0.06);
    // too slow for high: tier 3, then the floor
    f.clock.elapsedSeconds = 10;
    runAt(f, 8, 3);
    expect(f.manager.appliedTier).toBe(4);
    drawFrames(f, 3, 0.06);
    expect(pixelRatiosSet(f).slice(3)).toEqual([1, 0.4]);
  });

  it.each([
    ['an unfocused window', (m) => m.setIdle(true)],
    ['a level the user picked above the floor', (m) => m.onSetQuality('low')],
  ])('leaves the ratio alone in %s', (_, change) => {
    const f = floorDrawn();
    change(f.manager);
    drawFrames(f, 120, 0.017);
    expect(new Set(pixelRatiosSet(f)).size).toBeLessThanOrEqual(1);
    expect(f.manager.pixelRatio).toBe(f.manager.appliedTier === 3 ? 0.7 : 0.4);
  });

  it('with a GPU, the pixel ratio is always the tier’s', () => {
    const f = fixture({ stored: 'low' });
    f.manager.start();
    drawFrames(f, 120, 0.005);
    expect(pixelRatiosSet(f)).toEqual([0.7]);
  });
});

describe('a restored WebGL context', () => {
  it('on a software rasteriser compiles the programs on the canvas before the first frame', () => {
    const f = fixture({ stored: 'medium', software: true });
    f.manager.start();
    drawFrames(f, 60, 0.017);
    f.calls.length = 0;
    f.manager.contextRestored();
    // as at the start: the canvas holds no picture, the warm-up draws on it
    expect(f.calls).toEqual([['warmup.start', true, 'on the canvas']]);
    expect([f.manager.stepPreparation(), f.manager.stepPreparation()]).toEqual([false, false]);
    expect(f.manager.stepPreparation()).toBe(true);
    f.manager.commitPixelRatio();
    // the frames that upload the scene again, and the window before the loss, do not count
    drawFrames(f, 10, 1);
    expect(f.manager.pixelRatio).toBe(0.5);
  });

  it('with a GPU starts no warm-up', () => {
    const f = fixture({ stored: 'high' });
    f.manager.start();
    f.manager.contextRestored();
    expect(f.calls.some(([name]) => name.startsWith('warmup'))).toBe(false);
    expect(f.manager.stepPreparation()).toBe(true);
  });
});
