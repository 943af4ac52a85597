// The metered build's hook into the start-up: `vite build --mode meter` puts this file in
// the place of app/meterHook.js, so the page's one meter sees the script start, the scene
// built and every drawn frame.
import { PageMeter } from './PageMeter.js';

export const meterHook = new PageMeter(window);
