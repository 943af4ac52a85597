// Global set-up of the browser run: the metered page is built once, before the first test
// file, and its folder handed to every file that serves it (meteredPageOfRun).
import { buildMeteredPage } from './meteredPage.js';

export default function setup(project) {
  const meteredPage = buildMeteredPage();
  project.provide('meteredPageDir', meteredPage.dir);
  return () => meteredPage.remove();
}
