// The compile progress the overlay shows. Until the first picture, the document's own
// indicator ("Filling the tub…") fills as the scene's shader programs are compiled; later,
// a slim bar under the mode tag does the same for a quality change whose programs are
// compiled behind the last picture. Without WebGL there is no scene: the page's notice
// takes the indicator's place.
import { progressPercent } from './hudRules.js';

/** A progressbar element with a `.progress-fill` child; it writes only what changed. */
class ProgressBar {
  constructor(element) {
    this.element = element;
    this.fill = element.querySelector('.progress-fill');
    this.percent = -1;
  }

  show(share) {
    const percent = progressPercent(share);
    if (percent === this.percent) return;
    this.percent = percent;
    this.element.setAttribute('aria-valuenow', String(percent));
    this.fill.style.transform = `scaleX(${percent / 100})`;
  }
}

export class LoadingView {
  constructor(doc = document) {
    this.doc = doc;
    this.startElement = doc.getElementById('loading');
    this.tierElement = doc.getElementById('tierProgress');
    this.startBar = new ProgressBar(this.startElement);
    this.tierBar = new ProgressBar(this.tierElement);
    this.pictureShown = false;
    this.tierBarShown = false;
  }

  /** A frame that could not draw yet: `share` (0 to 1) of its programs are compiled. */
  compiling(share) {
    if (!this.pictureShown) {
      this.startBar.show(share);
      return;
    }
    this.tierBar.show(share);
    if (!this.tierBarShown) {
      this.tierBarShown = true;
      this.tierElement.classList.remove('hidden');
    }
  }

  /** A picture is on the canvas: the start's indicator completes and fades, a change's bar goes. */
  drawn() {
    if (!this.pictureShown) {
      this.pictureShown = true;
      this.startBar.show(1);
      this.startElement.classList.add('done');
    }
    if (this.tierBarShown) {
      this.tierBarShown = false;
      this.tierBar.show(1);
      this.tierElement.classList.add('hidden');
    }
  }

  /** No WebGL: the notice takes the indicator's place. */
  showNoWebGL() {
    this.startElement.classList.add('hidden');
    this.doc.getElementById('nogl').classList.remove('hidden');
  }
}
