// Whether WebGL here is drawn by a software rasteriser (Mesa's llvmpipe or softpipe,
// SwiftShader): such a machine can afford only the plainest picture, and antialiasing can
// only be left out when the context is made, so this is known before the renderer exists.

/** Renderer names that give away a software rasteriser. */
const SOFTWARE_NAMES = /llvmpipe|softpipe|swiftshader|swrast|software rasterizer/i;

/**
 * The rule: an answer known beforehand wins ("software" or "gpu": the host's, on a machine
 * with no GPU, or a test's); otherwise WebGL is software when the renderer's name says so,
 * or when the browser refuses a context that must not be slow.
 */
export function isSoftwareRenderer({ rendererName = '', caveatRefused = false, known = null }) {
  if (known === 'software') return true;
  if (known === 'gpu') return false;
  return caveatRefused || SOFTWARE_NAMES.test(rendererName);
}
