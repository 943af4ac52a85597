// The pointer's drag of the room's decor: a press takes the item under the pointer, each
// move carries it across the level it was taken at, and the release lets it settle. The
// placer sets items onto surfaces, keeps them apart and settles them; this only steers it.
import { Plane, Raycaster, Vector3 } from 'three';

const UP = new Vector3(0, 1, 0);
const _taken = new Vector3();
const _onPlane = new Vector3();

export class DecorDrag {
  #placer;
  #camera;
  #raycaster = new Raycaster();
  /** The level the item was taken at; the pointer's ray meets it where the item goes. */
  #plane = new Plane();
  #dragging = false;

  /**
   * @param placer the DecorPlacer that holds, moves and settles the items
   * @param camera the camera the pointer looks through
   */
  constructor(placer, camera) {
    this.#placer = placer;
    this.#camera = camera;
  }

  get dragging() {
    return this.#dragging;
  }

  /**
   * A press at `ndc`: takes the item under it and answers whether it did. Only the primary
   * mouse button drags; a touch or a pen drags with any.
   */
  press(pointerType, button, ndc) {
    const accepted =
      (pointerType === 'mouse' && button === 0) || pointerType === 'touch' || pointerType === 'pen';
    if (!accepted) return false;
    const item = this.#placer.itemAt(ndc);
    if (item === null) return false;
    // Only one drag at a time: a press that finds one still open finishes it first.
    if (this.#dragging) this.end();
    item.obj.getWorldPosition(_taken);
    this.#plane.setFromNormalAndCoplanarPoint(UP, _taken);
    this.#placer.hold(item);
    this.#dragging = true;
    return true;
  }

  /** A move of the dragging pointer: the item goes where its ray meets the taken level. */
  move(ndc) {
    if (!this.#dragging) return;
    this.#raycaster.setFromCamera(ndc, this.#camera);
    // a ray parallel to the level (or away from it) leaves the item where it is
    if (this.#raycaster.ray.intersectPlane(this.#plane, _onPlane) === null) return;
    this.#placer.moveHeld(_onPlane.x, _onPlane.z);
  }

  /** Whether the pointer at `ndc` is over an item that a press would take. */
  hover(ndc) {
    return this.#placer.nearestHitDistance(ndc) !== null;
  }

  /** The release: the item is let go and settles from the next frame on. */
  end() {
    if (!this.#dragging) return;
    this.#dragging = false;
    this.#placer.letGo();
  }
}
