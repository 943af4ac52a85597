// The bench build's hook into the start-up: `vite build --mode bench` puts this file in
// the place of app/benchHook.js, so the page's one meter sees the script start, the scene
// built and every drawn frame.
import { BenchMeter } from './BenchMeter.js';

export const benchHook = new BenchMeter(window);
