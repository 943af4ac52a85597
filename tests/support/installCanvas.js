import { installRecordingCanvas } from './canvas2d.js';

installRecordingCanvas();
