// Lint for the page, its tests and the tools. Beyond the recommended rules it keeps the
// layers apart: scene objects never reach into the simulation or the overlay, and the
// pure rule modules stay free of three.js and the DOM so Node tests reach them directly.
import js from '@eslint/js';
import globals from 'globals';

// Plain rules: no three.js, no document, no window. Every `*Rules.js` is one by its name,
// so a new rule file is covered without touching this list; the others are named here.
const PURE_RULES = [
  '**/*Rules.js',
  'sim/Tub.js',
  'sim/victory.js',
  'sim/cameraRig.js',
  'sim/quality.js',
  'sim/frameTiming.js',
  'sim/rendererProfile.js',
  'scene/constants.js',
];

const DOM_GLOBALS = ['window', 'document', 'navigator', 'localStorage', 'HTMLElement'].map(
  (name) => ({ name, message: 'Pure rules take what they need as arguments.' }),
);

const SCENE_LAYER = {
  group: ['**/sim/**', '**/page/**'],
  message: 'Scene objects get what they need from their constructor and update.',
};
const NO_THREE = { group: ['three', 'three/*'], message: 'Pure rules stay free of three.js.' };

export default [
  { ignores: ['dist/**', 'dist-*/**', 'build/**', 'build-*/**', 'node_modules/**'] },
  js.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2024,
      sourceType: 'module',
      globals: { ...globals.browser },
    },
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', caughtErrors: 'none' }],
    },
  },
  {
    files: ['tools/**', 'tests/**', '**/*.test.js', '*.config.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ['scene/**/*.js'],
    ignores: ['**/*.test.js'],
    rules: { 'no-restricted-imports': ['error', { patterns: [SCENE_LAYER] }] },
  },
  {
    files: PURE_RULES,
    ignores: ['**/*.test.js'],
    languageOptions: { globals: { performance: 'readonly', console: 'readonly' } },
    rules: {
      'no-restricted-imports': ['error', { patterns: [NO_THREE] }],
      'no-restricted-globals': ['error', ...DOM_GLOBALS],
    },
  },
  {
    files: ['scene/**/*Rules.js', ...PURE_RULES.filter((file) => file.startsWith('scene/'))],
    rules: { 'no-restricted-imports': ['error', { patterns: [SCENE_LAYER, NO_THREE] }] },
  },
];
