import { resolve } from 'node:path';
import { defineConfig } from 'vite';

const SHIPPED_HOOK = resolve(import.meta.dirname, 'app/meterHook.js');
const METERED_HOOK = resolve(import.meta.dirname, 'measure/meterHook.js');

/** The metered build (`--mode meter`) hooks the meter of measure/ into the start-up. */
function hookTheMeter() {
  return {
    name: 'quentora-meter-hook',
    enforce: 'pre',
    async resolveId(source, importer, options) {
      const found = await this.resolve(source, importer, { ...options, skipSelf: true });
      return found?.id === SHIPPED_HOOK ? METERED_HOOK : null;
    },
  };
}

// The page is served from a custom scheme by the desktop host, so every reference
// is relative and the whole script (three.js included) is one module file.
export default defineConfig(({ mode }) => ({
  root: 'page',
  base: './',
  publicDir: 'public',
  plugins: mode === 'meter' ? [hookTheMeter()] : [],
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
}));
