import { describe, expect, it } from 'vitest';
import { GROWTH_LIMIT, judgeGrowth } from '../../tools/soak/figures.js';

const WARM = {
  heapMb: 40,
  geometries: 140,
  textures: 33,
  programs: 25,
  rendererPssMb: 300,
  rendererRssMb: 400,
  gpuPssMb: 200,
};

describe('the soak judges growth after the warm-up', () => {
  it.each([
    ['nothing grew', {}, []],
    ['the heap grew just under the limit', { heapMb: 40 * 1.049 }, []],
    ['the heap grew past the limit', { heapMb: 40 * 1.051 }, ['heapMb']],
    ['one geometry more of 140 is within 5 %', { geometries: 141 }, []],
    ['two programs more of 25', { programs: 27 }, ['programs']],
    [
      'the renderer process grew',
      { rendererPssMb: 320, rendererRssMb: 430 },
      ['rendererPssMb', 'rendererRssMb'],
    ],
    ['shrinking is fine', { textures: 20, heapMb: 30 }, []],
    ['the GPU process is only printed', { gpuPssMb: 400 }, []],
  ])('%s', (_name, change, over) => {
    expect(judgeGrowth(WARM, { ...WARM, ...change }).over).toEqual(over);
  });

  it('counts anything from nothing as growth', () => {
    expect(judgeGrowth({ ...WARM, textures: 0 }, { ...WARM, textures: 1 }).over).toEqual([
      'textures',
    ]);
  });

  it('reports each share', () => {
    const { growth } = judgeGrowth(WARM, { ...WARM, heapMb: 44 });
    expect(growth.heapMb).toBeCloseTo(0.1, 9);
    expect(growth.geometries).toBe(0);
    expect(GROWTH_LIMIT).toBe(0.05);
  });
});
