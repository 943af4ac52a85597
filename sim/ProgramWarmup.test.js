// The warm-up against a renderer fake that records, for each draw, which objects were
// visible and where it drew: every object is drawn once, alone, off the canvas.
import { Group, Mesh, MeshBasicMaterial, PointLight, Scene, Sprite } from 'three';
import { describe, expect, it } from 'vitest';
import { ProgramWarmup } from './ProgramWarmup.js';

function fixture({ msPerDraw = 1 } = {}) {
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
    render(drawnScene) {
      nowMs += msPerDraw;
      const shown = [];
      drawnScene.traverseVisible((object) => {
        if (object.isMesh || object.isSprite) shown.push(object);
      });
      draws.push({
        shown,
        onCanvas: this.target === canvas,
        culled: shown.map((o) => o.frustumCulled),
        light: light.visible,
        shadow: this.shadowMap.needsUpdate,
      });
      // as three.js does once it has drawn the shadow map
      this.shadowMap.needsUpdate = false;
    },
  };
  const warmup = new ProgramWarmup({ renderer, scene, camera: {}, nowMs: () => nowMs });
  return { scene, renderer, warmup, draws, a, b, hidden, inFolded, flame, light };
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
});
