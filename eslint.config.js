// Lint for the page, its tests and the tools. Beyond the recommended rules it keeps the
// rooms in their floors, by folder: imports run only downwards. measure (the metered build's
// meter) stands on top, where nothing of the page imports it; app imports the rest below;
// quality (the level policy, the tiers, the warm-up) imports scene; renderer (its set-up,
// profile and context loss) imports the camera's layout from input; input imports state
// and the pods' rules in props; page imports only state; props imports scene and state;
// scene, sound and state import none of the others. And the pure modules stay free of
// three.js and the DOM, so Node tests reach them directly.
import js from '@eslint/js';
import globals from 'globals';

// Plain rules: no three.js, no document, no window. The tub's state and every `*Rules.js`
// are pure by where they stand or by their name, so a new file there is covered as it is;
// the other pure modules are named here.
const PURE_RULES = [
  'state/**/*.js',
  '**/*Rules.js',
  'input/cameraRig.js',
  'app/frameTiming.js',
  'renderer/rendererProfile.js',
  'measure/meterLines.js',
  'scene/constants.js',
];

const DOM_GLOBALS = ['window', 'document', 'navigator', 'localStorage', 'HTMLElement'].map(
  (name) => ({ name, message: 'Pure rules take what they need as arguments.' }),
);

/** Each room, and the rooms above or beside it that it must not import. */
const UPSTAIRS = ['measure', 'app', 'quality', 'renderer'];
const FLOORS = [
  ['measure', []],
  ['app', ['measure']],
  ['quality', ['measure', 'app', 'renderer', 'input', 'page', 'props', 'sound', 'state']],
  ['renderer', ['measure', 'app', 'quality', 'page', 'props', 'sound', 'state']],
  ['state', [...UPSTAIRS, 'input', 'page', 'props', 'scene', 'sound']],
  ['scene', [...UPSTAIRS, 'input', 'page', 'props', 'sound', 'state']],
  ['props', [...UPSTAIRS, 'input', 'page', 'sound']],
  ['input', [...UPSTAIRS, 'page']],
  ['page', [...UPSTAIRS, 'input', 'props', 'scene']],
  ['sound', [...UPSTAIRS, 'input', 'page', 'props', 'scene', 'state']],
];

const NO_THREE = { group: ['three', 'three/*'], message: 'Pure rules stay free of three.js.' };

/** The import patterns a file of `room` may not use: the rooms `above` it, and three.js if `pure`. */
function restrictedFor(room, above, pure) {
  const patterns = pure ? [NO_THREE] : [];
  if (above.length > 0) {
    patterns.unshift({
      group: above.map((name) => `**/${name}/**`),
      message: `${room}/ imports only what stands below it: what it needs from above comes in through its constructor.`,
    });
  }
  return patterns;
}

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
  // The floors: each room's own files, tests aside (a test may reach up for a fixture).
  ...FLOORS.filter(([, above]) => above.length > 0).map(([room, above]) => ({
    files: [`${room}/**/*.js`],
    ignores: ['**/*.test.js'],
    rules: { 'no-restricted-imports': ['error', { patterns: restrictedFor(room, above, false) }] },
  })),
  {
    files: PURE_RULES,
    ignores: ['**/*.test.js'],
    languageOptions: { globals: { performance: 'readonly', console: 'readonly' } },
    rules: { 'no-restricted-globals': ['error', ...DOM_GLOBALS] },
  },
  // A pure module keeps its room's floor and stays free of three.js too.
  ...FLOORS.map(([room, above]) => ({
    files: [`${room}/**/*Rules.js`, ...PURE_RULES.filter((file) => file.startsWith(`${room}/`))],
    ignores: ['**/*.test.js'],
    rules: { 'no-restricted-imports': ['error', { patterns: restrictedFor(room, above, true) }] },
  })),
];
