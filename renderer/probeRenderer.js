// Asks a throwaway WebGL context what draws the page, before the real renderer is made.
import { isSoftwareRenderer } from './rendererProfile.js';

/** The unmasked renderer name where the browser tells it, else the plain one. */
function rendererName(gl) {
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  return typeof name === 'string' ? name : '';
}

/** Gives the context back at once: browsers keep only a handful alive. */
function release(gl) {
  gl.getExtension('WEBGL_lose_context')?.loseContext();
}

/**
 * { software, rendererName, caveatRefused } for this page. `known` ("software" or "gpu")
 * decides alone: the host sets `quentoraRenderer` before the page runs on a machine with
 * no GPU at all (where the web view hides the renderer's name), and tests set it to pick
 * a side. A browser without WebGL answers software: the renderer that follows fails on
 * its own and says so.
 */
export function probeRenderer(doc = document, known = globalThis.quentoraRenderer ?? null) {
  if (known === 'software' || known === 'gpu') {
    return { software: isSoftwareRenderer({ known }), rendererName: '', caveatRefused: false };
  }
  let caveatRefused = false;
  let name = '';
  try {
    let gl = doc
      .createElement('canvas')
      .getContext('webgl2', { failIfMajorPerformanceCaveat: true });
    if (!gl) {
      caveatRefused = true;
      gl = doc.createElement('canvas').getContext('webgl2');
    }
    if (gl) {
      name = rendererName(gl);
      release(gl);
    }
  } catch {
    caveatRefused = true;
  }
  return {
    software: isSoftwareRenderer({ rendererName: name, caveatRefused }),
    rendererName: name,
    caveatRefused,
  };
}
