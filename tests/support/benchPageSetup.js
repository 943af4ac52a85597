// Global set-up of the browser run: the bench page is built once, before the first test
// file, and its folder handed to every file that serves it (benchPageOfRun).
import { buildBenchPage } from './benchPage.js';

export default function setup(project) {
  const benchPage = buildBenchPage();
  project.provide('benchPageDir', benchPage.dir);
  return () => benchPage.remove();
}
