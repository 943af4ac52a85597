// The page's entry: QUENTORA starts in this window.
import { start } from './main.js';

start(window, document);
