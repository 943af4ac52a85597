// A recording stand-in for an HTML canvas and its 2D context, so that code which
// paints procedural textures can run (and be inspected) in Node without a browser.

const METHODS = [
  'arc',
  'beginPath',
  'bezierCurveTo',
  'clearRect',
  'closePath',
  'ellipse',
  'fill',
  'fillRect',
  'fillText',
  'lineTo',
  'moveTo',
  'quadraticCurveTo',
  'rect',
  'restore',
  'rotate',
  'save',
  'scale',
  'setTransform',
  'stroke',
  'strokeRect',
  'translate',
];

class RecordingGradient {
  constructor(kind, args) {
    this.kind = kind;
    this.args = args;
    this.stops = [];
  }

  addColorStop(offset, color) {
    this.stops.push([offset, color]);
  }
}

class RecordingContext2D {
  constructor(canvas) {
    this.canvas = canvas;
    this.calls = [];
    this.fillStyle = '#000000';
    this.strokeStyle = '#000000';
    this.lineWidth = 1;
    this.lineCap = 'butt';
    this.font = '10px sans-serif';
    this.textAlign = 'start';
    this.textBaseline = 'alphabetic';
    this.globalAlpha = 1;
    this.globalCompositeOperation = 'source-over';
    for (const name of METHODS) {
      this[name] = (...args) => this.record(name, args);
    }
  }

  /** Keeps the call with the style state it was made under. */
  record(name, args) {
    this.calls.push({
      name,
      args,
      fillStyle: this.fillStyle,
      strokeStyle: this.strokeStyle,
      lineWidth: this.lineWidth,
      font: this.font,
    });
  }

  createRadialGradient(...args) {
    return new RecordingGradient('radial', args);
  }

  createLinearGradient(...args) {
    return new RecordingGradient('linear', args);
  }

  measureText(text) {
    return { width: String(text).length * 10 };
  }

  getImageData(x, y, w, h) {
    return { width: w, height: h, data: new Uint8ClampedArray(w * h * 4) };
  }

  putImageData() {}

  /** Calls of one method, in order. */
  callsOf(name) {
    return this.calls.filter((c) => c.name === name);
  }
}

export class RecordingCanvas {
  constructor(width = 300, height = 150) {
    this.width = width;
    this.height = height;
    this.style = {};
    this.context = null;
  }

  getContext(kind) {
    if (kind !== '2d') return null;
    if (!this.context) this.context = new RecordingContext2D(this);
    return this.context;
  }

  addEventListener() {}

  removeEventListener() {}
}

/** Gives Node a `document.createElement('canvas')` when it has no document of its own. */
export function installRecordingCanvas() {
  if (globalThis.document) return;
  globalThis.document = {
    createElement(tag) {
      if (tag !== 'canvas') throw new Error(`no element <${tag}> outside a browser`);
      return new RecordingCanvas();
    },
    createElementNS(ns, tag) {
      return this.createElement(tag);
    },
  };
}
