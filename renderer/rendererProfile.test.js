import { describe, expect, it } from 'vitest';
import { isSoftwareRenderer } from './rendererProfile.js';

describe('isSoftwareRenderer', () => {
  it.each([
    ['llvmpipe (LLVM 15.0.6, 256 bits)', false, true],
    ['softpipe', false, true],
    [
      'ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)',
      false,
      true,
    ],
    ['Mesa DRI swrast', false, true],
    ['ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)', false, false],
    ['AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)', false, false],
    // WebKit masks the name; a refused low-performance context still gives it away
    ['Apple GPU', true, true],
    ['Apple GPU', false, false],
    ['', false, false],
  ])('%j with the caveat refused %s: software %s', (rendererName, caveatRefused, software) => {
    expect(isSoftwareRenderer({ rendererName, caveatRefused })).toBe(software);
  });

  it.each([
    ['software', 'NVIDIA GeForce RTX 4070', true],
    ['gpu', 'llvmpipe (LLVM 15.0.6, 256 bits)', false],
    [null, 'llvmpipe (LLVM 15.0.6, 256 bits)', true],
    ['nonsense', 'NVIDIA GeForce RTX 4070', false],
  ])('known beforehand %j over %j: software %s', (known, rendererName, software) => {
    expect(isSoftwareRenderer({ rendererName, known })).toBe(software);
  });
});
