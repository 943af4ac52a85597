import { describe, expect, it } from 'vitest';
import { Object3D, Scene, ShaderLib, UniformsUtils } from 'three';
import { MAX_PUDDLES, PuddleFilm } from './PuddleFilm.js';

function params(count) {
  return Array.from({ length: count }, (_, n) => ({
    cx: n,
    cz: -n,
    radius: 0.5 + n / 4,
    sx: 1 + n / 8,
    a: [0.1, 0.06, 0.04 + n / 1000],
    phase: [1, 2, 3 + n],
  }));
}

/** The standard material's program source as three.js r187 hands it to onBeforeCompile. */
function standardShader() {
  return {
    vertexShader: ShaderLib.standard.vertexShader,
    fragmentShader: ShaderLib.standard.fragmentShader,
    uniforms: UniformsUtils.clone(ShaderLib.standard.uniforms),
  };
}

describe('PuddleFilm', () => {
  it('lays one transparent plane just above the floor over the whole room', () => {
    const scene = new Scene();
    const film = new PuddleFilm([], params(5));
    scene.add(film.group);
    expect(film.mesh.parent).toBe(scene);
    expect(film.mesh.position.toArray()).toEqual([0, 0.008, 0]);
    expect(film.mesh.renderOrder).toBe(1.2);
    film.mesh.geometry.computeBoundingBox();
    const { min, max } = film.mesh.geometry.boundingBox;
    [min.x, min.y, min.z, max.x, max.y, max.z].forEach((value, i) =>
      expect(value).toBeCloseTo([-7.5, 0, -6, 7.5, 0, 6][i], 12),
    );
    expect(film.material).toMatchObject({
      transparent: true,
      depthWrite: false,
      polygonOffset: true,
      polygonOffsetFactor: -2,
      polygonOffsetUnits: -4,
    });
  });

  it('fills a slot per record and ignores records beyond the eighth', () => {
    const film = new PuddleFilm([], params(10));
    const { uPuddles, uWobbleA, uWobbleB, uCount } = film.uniforms;
    expect(uCount.value).toBe(10);
    expect(uPuddles.value).toHaveLength(MAX_PUDDLES);
    expect(uPuddles.value[7].toArray()).toEqual([7, -7, 2.25, 1.875]);
    expect(uWobbleA.value[7].toArray()).toEqual([0.1, 0.06, 0.047, 0]);
    expect(uWobbleB.value[7].toArray()).toEqual([1, 2, 10, 0]);
  });

  it('starts with no puddles drawn when given none', () => {
    const film = new PuddleFilm([], []);
    expect(film.uniforms.uCount.value).toBe(0);
    expect(film.uniforms.uPuddles.value.every((v) => v.length() === 0)).toBe(true);
  });

  it('moves each patch to its outline mesh on sync, keeping its size and stretch', () => {
    const film = new PuddleFilm([], params(5));
    const meshes = Array.from({ length: 9 }, (_, s) => {
      const mesh = new Object3D();
      mesh.position.set(10 + s, 0.012, -20 - s);
      return mesh;
    });
    film.sync(meshes.slice(0, 5), 12.5);
    const slots = film.uniforms.uPuddles.value;
    expect(slots[2].toArray()).toEqual([12, -22, 1, 1.25]);
    expect(slots[5].toArray()).toEqual([0, 0, 0, 0]);
    expect(film.uniforms.uTime.value).toBe(12.5);
    expect(() => film.sync(meshes, 13)).not.toThrow();
    expect(slots[7].x).toBe(17);
  });

  it('shows, at the floor, a small sheen over each puddle instead of the film, following it', () => {
    const outlines = params(3).map(({ cx, cz }) => {
      const outline = new Object3D();
      outline.position.set(cx, 0.012, cz);
      return outline;
    });
    const film = new PuddleFilm(outlines, params(3));
    const quads = film.sheen.quads;
    expect(quads).toHaveLength(3);
    expect(film.sheen.group.visible).toBe(false);
    film.setFloorLook(true);
    expect([film.material.visible, film.sheen.group.visible]).toEqual([false, true]);
    outlines[1].position.set(4, 0.012, -2);
    film.update(0.016, 7);
    expect([quads[1].position.x, quads[1].position.z]).toEqual([4, -2]);
    const { uPuddle, uTime } = quads[1].material.uniforms;
    expect(uPuddle.value).toEqual([4, -2, 0.75, 1.125]);
    expect(uTime.value).toBe(7);
    // each quad reaches past its outline's widest wobble
    quads[1].geometry.computeBoundingBox();
    const { min, max } = quads[1].geometry.boundingBox;
    expect(max.x - min.x).toBeGreaterThan(2 * 0.75 * 1.125 * 1.35);
    expect(max.z - min.z).toBeGreaterThan(2 * 0.75 * 1.35);
    film.setFloorLook(false);
    expect([film.material.visible, film.sheen.group.visible]).toEqual([true, false]);
  });

  it('hooks the r187 standard shader and shares its own uniforms with the program', () => {
    const film = new PuddleFilm([], params(3));
    const shader = standardShader();
    film.material.onBeforeCompile(shader);
    for (const name of ['uPuddles', 'uWobbleA', 'uWobbleB', 'uCount', 'uTime']) {
      expect(shader.uniforms[name]).toBe(film.uniforms[name]);
      expect(shader.fragmentShader).toMatch(new RegExp(`uniform \\w+ ${name}\\b`));
    }
    expect(shader.uniforms.diffuse).toBeDefined();

    const vertex = shader.vertexShader;
    expect(vertex.indexOf('varying vec3 vWPos;')).toBeLessThan(vertex.indexOf('void main'));
    const assigned = vertex.indexOf('vWPos = (modelMatrix * vec4(transformed, 1.0)).xyz;');
    expect(assigned).toBeGreaterThan(vertex.indexOf('#include <begin_vertex>'));
    expect(assigned).toBeLessThan(vertex.indexOf('#include <project_vertex>'));

    const fragment = shader.fragmentShader;
    expect(fragment.indexOf('float puddleField(vec2 p)')).toBeLessThan(
      fragment.indexOf('void main'),
    );
    const alpha = fragment.indexOf('diffuseColor.a *= puddleWet * 0.85;');
    expect(alpha).toBeGreaterThan(fragment.indexOf('vec3 outgoingLight'));
    expect(alpha).toBeLessThan(fragment.indexOf('#include <opaque_fragment>'));
    expect(fragment).toContain('if (puddleWet < 0.004) discard;');
    expect(film.material.customProgramCacheKey()).toBe('puddle-film');
  });

  it('refuses a shader that lacks the hooked chunk rather than drawing an unmasked film', () => {
    const film = new PuddleFilm([], params(1));
    const shader = standardShader();
    shader.fragmentShader = shader.fragmentShader.replace('#include <opaque_fragment>', '');
    expect(() => film.material.onBeforeCompile(shader)).toThrow(/opaque_fragment/);
  });
});
