import { defineConfig } from 'vite';

// The page is served from a custom scheme by the desktop host, so every reference
// is relative and the whole script (three.js included) is one module file.
export default defineConfig({
  root: 'page',
  base: './',
  publicDir: 'public',
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 1200,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-[hash].js',
        assetFileNames: 'assets/index-[hash][extname]',
      },
    },
  },
});
