// The start-up module with recording fakes for every scene object, prop, the sound,
// the overlay and the input routing; the tub state, lights, camera rig, frame timing
// and quality rules are the real ones.
import { Object3D, PerspectiveCamera, Scene, Vector2, Vector3 } from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const h = vi.hoisted(() => ({
  log: [],
  nowMs: 0,
  shadowDirty: false,
  orbiting: false,
  objects: {},
}));

function record(name) {
  return () => h.log.push(name);
}

vi.mock('./renderSetup.js', () => ({
  createRenderer() {
    h.log.push('renderer');
    h.objects.renderer = {
      domElement: { addEventListener: () => h.log.push('canvas.contextmenu') },
      shadowMap: { enabled: false, needsUpdate: true },
      pr: 1,
      setPixelRatio(p) {
        this.pr = p;
      },
      getPixelRatio() {
        return this.pr;
      },
      setAnimationLoop(fn) {
        h.log.push('setAnimationLoop');
        h.objects.frame = fn;
      },
      render: record('renderer.render'),
    };
    return h.objects.renderer;
  },
  createScene() {
    h.log.push('scene');
    return (h.objects.scene = new Scene());
  },
  createCamera() {
    h.log.push('camera');
    return (h.objects.camera = new PerspectiveCamera());
  },
  createComposer() {
    h.log.push('composer');
    return {
      composer: { setPixelRatio() {}, render: record('composer.render') },
      bloomPass: { enabled: true },
      fxaaPass: { enabled: true, material: { uniforms: { resolution: { value: new Vector2() } } } },
    };
  },
}));

vi.mock('../sound/SoundEngine.js', () => ({
  SoundEngine: class {
    constructor() {
      h.log.push('SoundEngine');
      this.muted = false;
      h.objects.sound = this;
    }
    ambience() {
      h.log.push('sound.ambience');
    }
    resume() {}
    fanfare() {}
    setMuted(m) {
      this.muted = m;
    }
  },
}));

vi.mock('../scene/tub.js', () => ({
  buildTub() {
    h.log.push('buildTub');
    h.objects.tubGroup = new Object3D();
    return { group: h.objects.tubGroup, jets: [], innerCenter: new Vector3(0, 0.5, 0) };
  },
}));

vi.mock('../scene/WaterSurface.js', () => ({
  WaterSurface: class {
    constructor(...args) {
      h.log.push('WaterSurface');
      h.objects.waterArgs = args;
      this.mesh = h.objects.waterMesh = new Object3D();
      this.level = 1;
    }
    get surfaceY() {
      return 0.38 + 0.58 * this.level;
    }
    get tubRadius() {
      return 2.06;
    }
    setLevel(level) {
      h.log.push('water.setLevel');
      this.level = level;
    }
    update() {
      h.log.push('water.update');
    }
    setOrbFade(fade) {
      h.log.push('water.setOrbFade');
      h.objects.orbFade = fade;
    }
    setOrbPositions() {
      h.log.push('water.setOrbPositions');
    }
    setLOD() {}
  },
}));

vi.mock('../scene/jetGlowDecals.js', () => ({
  buildJetGlowDecals() {
    h.log.push('buildJetGlowDecals');
    return (h.objects.decals = new Object3D());
  },
}));

vi.mock('../scene/BubblePool.js', () => ({
  BubblePool: class {
    constructor() {
      h.log.push('BubblePool');
      this.mesh = new Object3D();
      h.objects.bubbles = this;
    }
    onPopped(cb) {
      this.popped = cb;
    }
    update() {
      h.log.push('bubbles.update');
    }
    burst() {
      h.log.push('bubbles.burst');
    }
    setQuality() {}
    setSphereLOD() {}
  },
}));

vi.mock('../scene/SteamWisps.js', () => ({
  SteamWisps: class {
    constructor() {
      h.log.push('SteamWisps');
    }
    addTo() {}
    update() {
      h.log.push('steam.update');
    }
  },
}));

vi.mock('../props/ControlPods.js', () => ({
  ControlPods: class {
    constructor() {
      h.log.push('ControlPods');
      this.group = new Object3D();
    }
    getPlacementTargets() {
      return [];
    }
    update() {
      h.log.push('pods.update');
    }
  },
}));

vi.mock('../props/candles.js', () => ({
  buildCandles() {
    h.log.push('buildCandles');
    const candles = h.objects.candleList;
    const movables = [...candles, h.objects.duck];
    return { update: record('candles.update'), movables, candles, setGlowScale() {} };
  },
}));

vi.mock('../props/vanityWall.js', () => ({
  buildVanityWall() {
    h.log.push('buildVanityWall');
    return {
      placementMeshes: [h.objects.board],
      shelfMovables: [h.objects.vase],
      setMirrorReal() {},
    };
  },
}));

vi.mock('../scene/room.js', () => ({
  buildRoom() {
    h.log.push('buildRoom');
    const { benches, puddle, floor } = h.objects;
    return { movables: [...benches, puddle], benches, puddles: [puddle], puddleParams: [], floor };
  },
}));

vi.mock('../scene/PuddleFilm.js', () => ({
  PuddleFilm: class {
    constructor() {
      h.log.push('PuddleFilm');
    }
    sync() {
      h.log.push('puddles.sync');
    }
  },
}));

vi.mock('../scene/NightDome.js', () => ({
  NightDome: class {
    constructor() {
      h.log.push('NightDome');
      this.orbPositions = [];
    }
    setFadeTarget() {
      h.log.push('dome.setFadeTarget');
    }
    update() {
      h.log.push('dome.update');
    }
  },
}));

vi.mock('../props/DecorPlacer.js', () => ({
  DecorPlacer: class {
    constructor(entries) {
      h.log.push('DecorPlacer');
      this.items = entries;
      h.objects.placed = [];
    }
    setPlacementTargets(targets) {
      h.log.push('placer.setPlacementTargets');
      h.objects.targets = targets;
    }
    consumeShadowDirty() {
      h.log.push('placer.consumeShadowDirty');
      return h.shadowDirty;
    }
    updateSupport() {
      h.log.push('placer.updateSupport');
    }
    placeItemAt(index, x, z) {
      h.objects.placed.push([index, x, z]);
    }
  },
}));

vi.mock('./InputRouter.js', () => ({
  InputRouter: class {
    constructor(options) {
      h.log.push('InputRouter');
      h.objects.inputOptions = options;
    }
    start() {
      h.log.push('input.start');
    }
    listenForResize() {
      h.log.push('input.listenForResize');
    }
    isOrbiting() {
      return h.orbiting;
    }
  },
}));

vi.mock('../page/hud.js', () => ({
  wireHud(state, startTime, sound, callbacks) {
    h.log.push('wireHud');
    h.objects.state = state;
    h.objects.hudSound = sound;
    h.objects.callbacks = callbacks;
    return { openConsole() {}, closeConsole: () => false };
  },
}));

const FRAME_STEPS = [
  'placer.consumeShadowDirty',
  'water.setLevel',
  'water.update',
  'bubbles.update',
  'steam.update',
  'sound.ambience',
  'pods.update',
  'candles.update',
  'puddles.sync',
  'placer.updateSupport',
  'dome.setFadeTarget',
  'dome.update',
  'water.setOrbFade',
  'water.setOrbPositions',
  'composer.render',
];

let infoLines;

/** Runs the start-up module afresh with a window of the given kind and stored level. */
async function startPage({ stored = null, width = 1280, height = 800 } = {}) {
  vi.resetModules();
  h.log.length = 0;
  h.objects = {};
  h.objects.candleList = Array.from({ length: 7 }, (_, k) => {
    const candle = new Object3D();
    candle.position.set(-3 + k, 0.4, -1 - k);
    return candle;
  });
  h.objects.duck = new Object3D();
  h.objects.benches = [new Object3D(), new Object3D()];
  h.objects.puddle = new Object3D();
  h.objects.floor = new Object3D();
  h.objects.board = new Object3D();
  h.objects.vase = new Object3D();
  h.nowMs = 1000;
  h.shadowDirty = false;
  h.orbiting = false;
  vi.stubGlobal('window', {
    innerWidth: width,
    innerHeight: height,
    devicePixelRatio: 1,
    localStorage: { getItem: () => stored, setItem() {} },
  });
  vi.stubGlobal('document', {
    getElementById: (id) => (id === 'stage' ? { appendChild: record('stage.append') } : null),
  });
  await import('./main.js');
}

/** One display frame `ms` after the previous one. */
function displayFrame(ms) {
  h.nowMs += ms;
  h.log.length = 0;
  h.objects.frame();
  return [...h.log];
}

beforeEach(() => {
  vi.spyOn(performance, 'now').mockImplementation(() => h.nowMs);
  infoLines = [];
  vi.spyOn(console, 'info').mockImplementation((line) => infoLines.push(line));
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('start-up', () => {
  it('builds everything in its fixed order and starts the loop last', async () => {
    await startPage();
    expect(h.log).toEqual([
      'SoundEngine',
      'renderer',
      'stage.append',
      'canvas.contextmenu',
      'scene',
      'camera',
      'composer',
      'buildTub',
      'WaterSurface',
      'buildJetGlowDecals',
      'BubblePool',
      'SteamWisps',
      'ControlPods',
      'buildCandles',
      'buildVanityWall',
      'buildRoom',
      'PuddleFilm',
      'NightDome',
      'DecorPlacer',
      'placer.setPlacementTargets',
      'InputRouter',
      'input.start',
      'wireHud',
      'input.listenForResize',
      'setAnimationLoop',
    ]);
    expect(h.objects.waterArgs).toEqual([2.06, 0.38, 0.58]);
    expect(infoLines).toEqual(['[QUENTORA] quality level 2 (pr 0.9, shadows true, bubbles x0.55)']);
  });

  it('wires the callbacks to the shared state, the bubbles and the sound', async () => {
    await startPage();
    const { state, callbacks } = h.objects;
    expect(h.objects.hudSound).toBe(h.objects.sound);
    h.objects.bubbles.popped();
    h.objects.bubbles.popped();
    expect(state.bubblesPopped).toBe(2);
    expect(callbacks.onToggleMute()).toBe(true);
    expect(callbacks.onToggleMute()).toBe(false);
  });
});

describe('decor', () => {
  it('lists the draggable items and the placement targets in their order', async () => {
    await startPage();
    const o = h.objects;
    const items = h.objects.inputOptions.placer.items;
    expect(items.map((item) => item.obj)).toEqual([
      ...o.benches,
      o.puddle,
      ...o.candleList,
      o.duck,
      o.vase,
    ]);
    expect(items.map((item) => item.floorOnly)).toEqual([
      false,
      false,
      true,
      ...Array(8).fill(false),
      false,
    ]);
    expect(o.targets).toEqual([
      o.floor,
      o.tubGroup,
      o.waterMesh,
      ...o.benches,
      o.puddle,
      ...o.candleList,
      o.duck,
      o.board,
      o.vase,
    ]);
    expect(o.placed).toEqual([]);
  });

  it('in a portrait window puts five candles and both benches on their spots', async () => {
    await startPage({ width: 600, height: 900 });
    expect(h.objects.placed).toEqual([
      [3, -1.2, 2.8],
      [4, -0.4, 3],
      [5, 0.4, 3],
      [6, 1.2, 2.8],
      [7, 2, 2.5],
      [8, 2, -6],
      [9, 3, -7],
      [0, -1.85, 2.6],
      [1, 2.45, 2.35],
    ]);
    // the input routing's layout runs the same arrangement when it sees the portrait window
    h.objects.placed.length = 0;
    h.objects.inputOptions.placePortrait();
    expect(h.objects.placed).toHaveLength(9);
  });
});

describe('frame operation', () => {
  it('skips the clock-starting first frame at a capped tier, then runs every step in order', async () => {
    await startPage();
    expect(displayFrame(0)).toEqual([]);
    expect(displayFrame(10)).toEqual([]); // 10 ms gathered, 1/30 s needed
    expect(displayFrame(30)).toEqual(FRAME_STEPS);
  });

  it('draws directly at tier 3 and through the composer otherwise', async () => {
    await startPage({ stored: 'low' });
    displayFrame(0);
    expect(displayFrame(50).at(-1)).toBe('renderer.render');
  });

  it('requests a shadow redraw when the placer reports a move', async () => {
    await startPage({ stored: 'high' });
    displayFrame(0);
    h.objects.renderer.shadowMap.needsUpdate = false;
    displayFrame(16);
    expect(h.objects.renderer.shadowMap.needsUpdate).toBe(false);
    h.shadowDirty = true;
    displayFrame(16);
    expect(h.objects.renderer.shadowMap.needsUpdate).toBe(true);
  });

  it('keeps the jet spots 0.012 above the water as it drains', async () => {
    await startPage({ stored: 'high' });
    displayFrame(0);
    expect(h.objects.decals.position.y).toBeCloseTo(0.38 + 0.58 + 0.012, 12);
  });

  it('adds VICTORY bursts with 35 % chance per frame until the window ends', async () => {
    await startPage({ stored: 'high' });
    displayFrame(0);
    const random = vi.spyOn(Math, 'random').mockReturnValue(0.34);
    h.log.length = 0;
    h.objects.callbacks.onVictory(); // one burst at once, the window runs 2.6 s
    expect(h.log).toEqual(['bubbles.burst']);
    expect(h.objects.state.burstUntil).toBeCloseTo(2.6, 12);
    expect(displayFrame(1000)).toContain('bubbles.burst');
    random.mockReturnValue(0.35);
    expect(displayFrame(1000)).not.toContain('bubbles.burst');
    random.mockReturnValue(0);
    expect(displayFrame(500)).toContain('bubbles.burst');
    expect(displayFrame(200)).not.toContain('bubbles.burst'); // 2.7 s after VICTORY
  });

  it('lets the orbit coast only while no pointer orbits', async () => {
    await startPage({ stored: 'high' });
    const rig = h.objects.inputOptions.cameraRig;
    displayFrame(0);
    rig.yawVelocity = 1;
    h.orbiting = true;
    displayFrame(16);
    expect(rig.yawTarget).toBe(0);
    h.orbiting = false;
    displayFrame(16);
    expect(rig.yawTarget).toBeCloseTo(0.016, 12);
  });
});
