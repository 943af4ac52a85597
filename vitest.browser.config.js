import { defineConfig } from 'vitest/config';

// Browser tests drive Debian's Chromium through playwright-core against the built page.
export default defineConfig({
  test: {
    include: ['tests/browser/**/*.test.js'],
    environment: 'node',
    testTimeout: 120000,
    hookTimeout: 120000,
    fileParallelism: false,
    // One metered build of the page for the whole run.
    globalSetup: ['tests/support/meteredPageSetup.js'],
  },
});
