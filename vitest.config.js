import { defineConfig } from 'vitest/config';

// Unit tests run in Node without a GPU; a small 2D-canvas fake stands in for the
// canvases that the procedural textures paint on.
export default defineConfig({
  test: {
    include: [
      '{measure,app,quality,renderer,input,state,page,scene,props,sound}/**/*.test.js',
      'tests/unit/**/*.test.js',
    ],
    setupFiles: ['tests/support/installCanvas.js'],
    environment: 'node',
  },
});
