// Routes the pointer on the scene to what it touches: a press goes to the nearest target
// (mirror, towel stack, pod control, decor, pod body), a drag's moves to the target that
// holds it, a hover to the pods' knobs and the decor, a wheel notch to a knob under the
// pointer and a double-click to a candle. Whatever no target takes is the camera's, which
// the pointer's gestures decide; they also hand every event here.
import { Raycaster, Vector2 } from 'three';
import { pressCandidates, toNdc } from './inputRules.js';

/**
 * What became of a press a target took: whether the target now holds the pointer for a
 * drag, and the cursor to show (null leaves it).
 */
export const TAKEN = Object.freeze({
  mirror: Object.freeze({ holdsPointer: false, cursor: 'grabbing' }),
  towel: Object.freeze({ holdsPointer: false, cursor: 'pointer' }),
  control: Object.freeze({ holdsPointer: true, cursor: null }),
  decor: Object.freeze({ holdsPointer: true, cursor: 'grabbing' }),
  pod: Object.freeze({ holdsPointer: false, cursor: null }),
});

export class InputRouter {
  #camera;
  #sound;
  #pods;
  #podGestures;
  #placer;
  #decorDrag;
  #vanityWall;
  #quality;
  #hud;
  #swanMenu;
  #window;
  /** The pointer of the event being routed, in normalised device coordinates (y up). */
  #ndc = new Vector2();
  /** The ray from the camera through it; all hit tests of one event share it. */
  #ray = new Raycaster();
  /** Its client position, as the pods take it. */
  #point = { x: 0, y: 0 };

  /**
   * Options:
   *   camera      PerspectiveCamera the pointer's ray is cast from
   *   sound       SoundEngine: `resume()` on every press
   *   world       the World: its pods, decor placer and vanity wall take presses
   *   podGestures the pointer's gestures on the pods' controls (which write the tub)
   *   decorDrag   the pointer's drag of the decor
   *   quality     QualityManager: a mirror press cycles the level
   *   hud         the overlay: a press on a pod opens the console in a narrow window
   *   swanMenu    the "Make a swan" menu
   *   window      (optional) the page's window by default: its size maps the pointer
   */
  constructor(options) {
    this.#camera = options.camera;
    this.#sound = options.sound;
    this.#pods = options.world.pods;
    this.#podGestures = options.podGestures;
    this.#placer = options.world.placer;
    this.#decorDrag = options.decorDrag;
    this.#vanityWall = options.world.vanityWall;
    this.#quality = options.quality;
    this.#hud = options.hud;
    this.#swanMenu = options.swanMenu;
    this.#window = options.window ?? globalThis.window;
  }

  #aim(event) {
    const win = this.#window;
    toNdc(this.#ndc, event.clientX, event.clientY, win.innerWidth, win.innerHeight);
    this.#ray.setFromCamera(this.#ndc, this.#camera);
    this.#point.x = event.clientX;
    this.#point.y = event.clientY;
  }

  /**
   * A press: offered to the nearest target. Answers one of TAKEN's records, or null when
   * no target took it and it is the camera's.
   * @param dragging whether a target already holds another pointer
   */
  press(event, dragging) {
    this.#sound.resume();
    this.#aim(event);
    const ray = this.#ray;
    // A finger on a pod opens the console rather than grabbing a small stick.
    if (
      event.pointerType === 'touch' &&
      !dragging &&
      this.#pods.isPodHit(ray) &&
      this.#hud.openConsole()
    ) {
      return TAKEN.pod;
    }
    const towelHit = this.#vanityWall.hitTowelStack(ray);
    const candidates = pressCandidates({
      decor: this.#placer.nearestHitDistance(this.#ndc),
      control: this.#pods.pickDistance(ray),
      pod: this.#pods.podHitDistance(ray),
      mirror: this.#vanityWall.hitMirrorDistance(ray),
      towel: towelHit ? towelHit.distance : null,
    });
    if (!this.#swanMenu.contains(event.target)) this.#swanMenu.close();
    for (const kind of candidates) {
      if (this.#offer(kind, event, towelHit)) return TAKEN[kind];
    }
    return null;
  }

  /** Hands a press to one kind of target; true when it took the press. */
  #offer(kind, event, towelHit) {
    switch (kind) {
      case 'mirror':
        this.#quality.cycleQuality();
        return true;
      case 'towel':
        this.#swanMenu.openAt(event.clientX, event.clientY, towelHit.index);
        return true;
      case 'control':
        return this.#podGestures.handleDown(this.#camera, this.#point, this.#ray);
      case 'decor':
        return this.#decorDrag.press(event.pointerType, event.button, this.#ndc);
      case 'pod':
        return this.#hud.openConsole();
      default:
        return false;
    }
  }

  /** A move of the pointer a target holds: the decor or the pod control follows it. */
  drag(event) {
    this.#aim(event);
    if (this.#decorDrag.dragging) this.#decorDrag.move(this.#ndc);
    else this.#podGestures.handleMove(this.#camera, this.#point, this.#ray);
  }

  /** A move that neither drags nor steers the camera: the cursor it should show. */
  hover(event) {
    this.#aim(event);
    const over = this.#podGestures.handleMove(this.#camera, this.#point, this.#ray);
    if (over === 'hover') return 'pointer';
    if (over !== 'idle') return 'grabbing';
    return this.#decorDrag.hover(this.#ndc) ? 'grab' : 'default';
  }

  /** The held pointer is let go: whichever target held it ends its drag. */
  endDrag() {
    this.#podGestures.handleUp();
    this.#decorDrag.end();
  }

  /** A wheel notch; true when a knob under the pointer took it. */
  wheel(event) {
    this.#aim(event);
    return this.#podGestures.handleWheel(this.#ray, event.deltaY);
  }

  /** A double-click lays a candle under the pointer down, or stands it up. */
  doubleClick(event) {
    this.#aim(event);
    this.#placer.toggleLyingAt(this.#ndc);
  }
}
