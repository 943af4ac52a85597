// The warm-up against a renderer fake that records, for each draw, which objects were
// visible and where it drew: every object is drawn once, alone, off the canvas.
import {
  BufferAttribute,
  BufferGeometry,
  Group,
  InstancedMesh,
  Mesh,
  MeshBasicMaterial,
  PointLight,
  Scene,
  Sprite,
  Vector4,
} from 'three';
import { describe, expect, it } from 'vitest';
import { MAX_BATCH, ProgramWarmup, QUICK_DRAW_MS } from './ProgramWarmup.js';

function fixture({ msPerDraw = QUICK_DRAW_MS } = {}) {
  const scene = new Scene();
  const light = new PointLight();
  const a = new Mesh(undefined, new MeshBasicMaterial());
  const b = new Mesh(undefined, new MeshBasicMaterial());
  const hidden = new Mesh(undefined, new MeshBasicMaterial());
  hidden.visible = false;
  const folded = new Group();
  folded.visible = false;
  const inFolded = new Mesh(undefined, new MeshBasicMaterial());
  folded.add(inFolded);
  const flame = new Sprite();
  a.frustumCulled = true;
  scene.add(light, a, b, hidden, folded, flame);
  let nowMs = 0;
  const draws = [];
  const canvas = null;
  const renderer = {
    target: canvas,
    shadowMap: { needsUpdate: true },
    getRenderTarget() {
      return this.target;
    },
    setRenderTarget(target) {
      this.target = target;
    },
    viewport: new Vector4(0, 0, 1280, 800),
    scissorTest: false,
    clears: 0,
    getViewport(target) {
      return target.copy(this.viewport);
    },
    setViewport(x, y, w, h) {
      if (x.isVector4) this.viewport.copy(x);
      else this.viewport.set(x, y, w, h);
    },
    setScissor() {},
    setScissorTest(on) {
      this.scissorTest = on;
    },
    clear() {
      this.clears += 1;
    },
    render(drawnScene) {
      nowMs += typeof msPerDraw === 'function' ? msPerDraw(draws.length) : msPerDraw;
      const shown = [];
      drawnScene.traverseVisible((object) => {
        if (object.isMesh || object.isSprite) shown.push(object);
      });
      draws.push({
        shown,
        onCanvas: this.target === canvas,
        corner: this.scissorTest && this.viewport.z === 64,
        culled: shown.map((o) => o.frustumCulled),
        light: light.visible,
        shadow: this.shadowMap.needsUpdate,
      });
      // as three.js does once it has drawn the shadow map
      this.shadowMap.needsUpdate = false;
    },
  };
  const warmup = new ProgramWarmup({ renderer, scene, camera: {}, nowMs: () => nowMs });
  const clock = () => nowMs;
  return { scene, renderer, warmup, draws, clock, a, b, hidden, inFolded, flame, light };
}

describe('ProgramWarmup', () => {
  it('draws each shown object once, alone, off the canvas, with the lights and its shadow pass', () => {
    const f = fixture();
    f.warmup.start(true);
    while (!f.warmup.step(100));
    expect(f.draws.map((d) => d.shown)).toEqual([[f.a], [f.b], [f.flame]]);
    for (const draw of f.draws) {
      expect(draw).toMatchObject({ onCanvas: false, light: true, shadow: true, culled: [false] });
    }
  });

  it('leaves the scene as it found it, and asks the next frame to redraw the shadow map', () => {
    const f = fixture();
    f.renderer.shadowMap.needsUpdate = false;
    f.warmup.start(false);
    f.warmup.step(0);
    expect([f.a.visible, f.b.visible, f.hidden.visible, f.inFolded.visible]).toEqual([
      true,
      true,
      false,
      true,
    ]);
    expect(f.a.frustumCulled).toBe(true);
    expect(f.renderer.target).toBe(null);
    expect(f.renderer.shadowMap.needsUpdate).toBe(true);
  });

  it('stops a step once its time is spent, at least one draw a step, and reports progress', () => {
    const f = fixture({ msPerDraw: 30 });
    f.warmup.start(true);
    expect(f.warmup.progress).toBe(0);
    expect(f.warmup.step(40)).toBe(false);
    expect(f.draws).toHaveLength(2);
    expect(f.warmup.progress).toBeCloseTo(2 / 5, 12);
    // hidden objects cost nothing: the one left is drawn in a step of its own
    expect(f.warmup.step(1)).toBe(true);
    expect(f.warmup.progress).toBe(1);
    expect(f.draws).toHaveLength(3);
  });

  it('draws the tier it is started for into a target of the matching kind, released when done', () => {
    const f = fixture();
    const targets = [];
    const setRenderTarget = f.renderer.setRenderTarget;
    f.renderer.setRenderTarget = function (target) {
      if (target) targets.push(target);
      setRenderTarget.call(this, target);
    };
    f.warmup.start(true);
    f.warmup.step(0);
    expect(targets[0].isXRRenderTarget).toBe(true); // the canvas's programs
    while (!f.warmup.step(100));
    expect(f.warmup.target).toBe(null);
    f.warmup.start(false);
    f.warmup.step(0);
    expect(targets.at(-1).isXRRenderTarget).toBeFalsy(); // the composer's
    expect(targets.at(-1).texture.type).not.toBe(targets[0].texture.type);
  });

  it('before the first picture draws on the canvas, in a corner, and clears it after each step', () => {
    const f = fixture({ msPerDraw: 30 });
    f.warmup.start(true, { onCanvas: true });
    expect(f.warmup.step(40)).toBe(false);
    expect(f.renderer.clears).toBe(1);
    while (!f.warmup.step(40));
    expect(f.draws.map((d) => [d.onCanvas, d.corner])).toEqual([
      [true, true],
      [true, true],
      [true, true],
    ]);
    expect(f.renderer.clears).toBe(2);
    expect([f.renderer.scissorTest, f.renderer.viewport.toArray()]).toEqual([
      false,
      [0, 0, 1280, 800],
    ]);
  });

  const sharedMaterial = new MeshBasicMaterial();
  const plain = () => new Mesh(new BufferGeometry(), sharedMaterial);
  it.each([
    ['two meshes with one material', () => plain(), 1],
    [
      'a mesh with a material of its own',
      () => new Mesh(new BufferGeometry(), new MeshBasicMaterial()),
      2,
    ],
    ['an instanced mesh', () => new InstancedMesh(new BufferGeometry(), sharedMaterial, 4), 2],
    ['a mesh that receives shadows', () => Object.assign(plain(), { receiveShadow: true }), 2],
    [
      'a mesh with vertex colours',
      () => {
        const mesh = plain();
        mesh.geometry.setAttribute('color', new BufferAttribute(new Float32Array(3), 3));
        return mesh;
      },
      2,
    ],
  ])('draws once for each kind of object: %s beside a plain one', (_, other, drawn) => {
    const scene = new Scene();
    scene.add(plain(), other());
    const f = fixture();
    const warmup = new ProgramWarmup({ renderer: f.renderer, scene, camera: {}, nowMs: () => 0 });
    warmup.start(true);
    while (!warmup.step(100));
    expect(f.draws).toHaveLength(drawn);
  });

  it('lets an object of a kind draw in place of one of its kind hidden at the start', () => {
    const scene = new Scene();
    const hidden = plain();
    hidden.visible = false;
    const shown = plain();
    scene.add(hidden, shown);
    const f = fixture();
    const warmup = new ProgramWarmup({ renderer: f.renderer, scene, camera: {}, nowMs: () => 0 });
    warmup.start(true);
    while (!warmup.step(100));
    expect(f.draws.map((d) => d.shown)).toEqual([[shown]]);
  });

  it('draws more objects together while draws are quick, and one again after a slow one', () => {
    const scene = new Scene();
    for (let i = 0; i < 40; i++) scene.add(new Mesh(new BufferGeometry(), new MeshBasicMaterial()));
    // the sixth draw compiles something new
    const f = fixture({ msPerDraw: (drawn) => (drawn === 5 ? 300 : 1) });
    const warmup = new ProgramWarmup({ renderer: f.renderer, scene, camera: {}, nowMs: f.clock });
    warmup.start(true);
    while (!warmup.step(100));
    const sizes = f.draws.map((d) => d.shown.length);
    expect(sizes).toEqual([1, 2, 4, MAX_BATCH, MAX_BATCH, MAX_BATCH, 1, 2, 4, 2]);
  });
});
