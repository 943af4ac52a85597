// The pointer's gestures on the scene canvas, as one state machine: a press that no target
// takes orbits the camera, a second finger pinches its zoom, a quick second touch tap resets
// the view and the wheel zooms; a press a target takes may hold the pointer for a drag.
// Events only write the camera rig's targets and velocities; the frame moves the camera.
// Which target a press, a drag, a hover, a wheel notch or a double-click goes to is the
// router's answer. This is the one owner of the canvas's pointer handlers and its cursor.
import {
  applyOrbitMove,
  applyReleaseInertia,
  clampZoom,
  isDblclickSuppressed,
  isDoubleTap,
  pinchZoomTarget,
  resetView,
  wheelZoomFactor,
} from './inputRules.js';

/** What the pointers are doing. */
export const GESTURE = Object.freeze({
  /** no gesture: moves only hover */
  NONE: 'none',
  /** one pointer orbits the camera */
  ORBIT: 'orbit',
  /** two or more pointers zoom; an orbiting pointer waits until the pinch ends */
  PINCH: 'pinch',
  /** a target holds one pointer (a pod control, a decor item); an orbit waits */
  DRAG: 'drag',
});

export class PointerGestures {
  /** One of GESTURE's values. */
  state = GESTURE.NONE;
  /** Every pointer pressed on the canvas and not yet released: id → client { x, y }. */
  pointers = new Map();

  #canvas;
  #rig;
  #router;
  #window;
  #nowMs;
  #connected = false;
  #orbitPointer = null;
  #orbitLastX = 0;
  #orbitLastY = 0;
  #orbitLastMs = 0;
  #pressMs = 0;
  #dragPointer = null;
  #pinchStartDistance = 0;
  #pinchStartZoom = 1;
  // The last single-pointer press, for a double tap; time 0 means none to pair with.
  #lastTapMs = 0;
  #lastTapX = 0;
  #lastTapY = 0;
  /** When the last touch press came, on the performance clock. */
  #lastTouchMs = 0;

  /**
   * Options:
   *   canvas     the scene canvas: its pointer events, pointer capture and cursor
   *   cameraRig  the CameraRig record whose targets and velocities the gestures write
   *   router     the InputRouter: which target takes a press, a drag's moves, hovers,
   *              wheel notches and double-clicks
   *   window     (optional) the page's window by default: releases off the canvas, blur
   *   nowMs      (optional) performance clock in milliseconds, default performance.now
   */
  constructor({ canvas, cameraRig, router, window = globalThis.window, nowMs }) {
    this.#canvas = canvas;
    this.#rig = cameraRig;
    this.#router = router;
    this.#window = window;
    this.#nowMs = nowMs ?? (() => performance.now());
  }

  /** Whether a pointer holds the orbit (also while it waits); the camera coasts only if not. */
  isOrbiting() {
    return this.#orbitPointer !== null;
  }

  /** Listens to the canvas, and to the window for releases the canvas cannot see. */
  connect() {
    if (this.#connected) return;
    this.#connected = true;
    const canvas = this.#canvas;
    canvas.style.cursor = 'grab';
    canvas.addEventListener('pointerdown', this.#onPointerDown);
    canvas.addEventListener('pointermove', this.#onPointerMove);
    canvas.addEventListener('pointerup', this.#onRelease);
    canvas.addEventListener('pointercancel', this.#onRelease);
    canvas.addEventListener('dblclick', this.#onDoubleClick);
    // not passive: the page itself never scrolls or zooms
    canvas.addEventListener('wheel', this.#onWheel, { passive: false });
    // The orbit pointer is not captured: its release may land on an overlay button or
    // outside the canvas, and a lost focus may swallow it altogether.
    const win = this.#window;
    win.addEventListener('pointerup', this.#onWindowRelease);
    win.addEventListener('pointercancel', this.#onWindowRelease);
    win.addEventListener('blur', this.#onBlur);
  }

  /** Stops listening; a gesture in progress ends as if every pointer were let go. */
  disconnect() {
    if (!this.#connected) return;
    this.#connected = false;
    const canvas = this.#canvas;
    canvas.removeEventListener('pointerdown', this.#onPointerDown);
    canvas.removeEventListener('pointermove', this.#onPointerMove);
    canvas.removeEventListener('pointerup', this.#onRelease);
    canvas.removeEventListener('pointercancel', this.#onRelease);
    canvas.removeEventListener('dblclick', this.#onDoubleClick);
    canvas.removeEventListener('wheel', this.#onWheel);
    const win = this.#window;
    win.removeEventListener('pointerup', this.#onWindowRelease);
    win.removeEventListener('pointercancel', this.#onWindowRelease);
    win.removeEventListener('blur', this.#onBlur);
    this.#releaseAll(this.#nowMs());
  }

  #setCursor(cursor) {
    this.#canvas.style.cursor = cursor;
  }

  #onPointerDown = (event) => {
    const entry = this.pointers.get(event.pointerId);
    if (entry) {
      entry.x = event.clientX;
      entry.y = event.clientY;
    } else {
      this.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    }
    const touch = event.pointerType === 'touch';
    if (touch) this.#lastTouchMs = this.#nowMs();

    const taken = this.#router.press(event, this.state === GESTURE.DRAG);
    if (taken !== null) {
      if (taken.cursor !== null) this.#setCursor(taken.cursor);
      if (taken.holdsPointer) this.#startDrag(event.pointerId);
      return;
    }
    if (this.pointers.size >= 2 && this.state !== GESTURE.DRAG) {
      this.state = GESTURE.PINCH;
      this.#pinchStartDistance = this.#pinchDistance();
      this.#pinchStartZoom = this.#rig.zoom;
      return;
    }
    if (this.pointers.size === 1) this.#startOrbit(event, touch);
  };

  #startDrag(pointerId) {
    this.state = GESTURE.DRAG;
    this.#dragPointer = pointerId;
    try {
      this.#canvas.setPointerCapture(pointerId);
    } catch {
      // The pointer may already be gone; the drag still ends on its release.
    }
  }

  #startOrbit(event, touch) {
    const rig = this.#rig;
    const timeMs = event.timeStamp;
    const { clientX: x, clientY: y } = event;
    if (touch && isDoubleTap(this.#lastTapMs, this.#lastTapX, this.#lastTapY, timeMs, x, y)) {
      // a third quick tap starts a new pair rather than resetting again
      this.#lastTapMs = 0;
      resetView(rig);
    } else {
      this.#lastTapMs = timeMs;
      this.#lastTapX = x;
      this.#lastTapY = y;
    }
    this.state = GESTURE.ORBIT;
    this.#orbitPointer = event.pointerId;
    this.#orbitLastX = x;
    this.#orbitLastY = y;
    this.#orbitLastMs = timeMs;
    this.#pressMs = timeMs;
    rig.yawVelocity = 0;
    rig.heightVelocity = 0;
    this.#setCursor('grabbing');
  }

  #onPointerMove = (event) => {
    const id = event.pointerId;
    const entry = this.pointers.get(id);
    if (entry) {
      entry.x = event.clientX;
      entry.y = event.clientY;
    }
    switch (this.state) {
      case GESTURE.DRAG:
        // only the held pointer moves anything while a target holds it
        if (id !== this.#dragPointer) return;
        this.#router.drag(event);
        this.#setCursor('grabbing');
        return;
      case GESTURE.PINCH:
        if (this.#pinchStartDistance > 0) {
          const zoom = pinchZoomTarget(
            this.#pinchStartZoom,
            this.#pinchStartDistance,
            this.#pinchDistance(),
          );
          this.#rig.zoomTarget = clampZoom(zoom);
        }
        return;
      case GESTURE.ORBIT:
        if (id !== this.#orbitPointer) break;
        // A mouse that moves with no button held was released where we could not see it.
        if (event.pointerType === 'mouse' && event.buttons === 0) {
          this.#release(id, event.timeStamp);
          break;
        }
        applyOrbitMove(
          this.#rig,
          event.clientX - this.#orbitLastX,
          event.clientY - this.#orbitLastY,
          event.timeStamp - this.#orbitLastMs,
        );
        this.#orbitLastMs = event.timeStamp;
        this.#orbitLastX = event.clientX;
        this.#orbitLastY = event.clientY;
        return;
    }
    this.#setCursor(this.#router.hover(event));
  };

  /** pointerup and pointercancel of a pointer pressed on the canvas. */
  #onRelease = (event) => {
    this.#release(event.pointerId, event.timeStamp);
  };

  /** Releases that happen off the canvas (an overlay button, outside the stage). */
  #onWindowRelease = (event) => {
    // Releases on the canvas bubble here after the canvas handled them; those are done.
    const id = event.pointerId;
    if (id === this.#orbitPointer || this.pointers.has(id)) this.#release(id, event.timeStamp);
  };

  /** A window without focus gets no releases: end every gesture now. */
  #onBlur = (event) => {
    this.#releaseAll(event.timeStamp);
  };

  #releaseAll(timeMs) {
    if (this.#orbitPointer !== null && !this.pointers.has(this.#orbitPointer)) {
      this.#release(this.#orbitPointer, timeMs);
    }
    for (const id of Array.from(this.pointers.keys())) this.#release(id, timeMs);
  }

  #release(id, timeMs) {
    if (id === this.#orbitPointer) {
      this.#orbitPointer = null;
      applyReleaseInertia(this.#rig, timeMs - this.#pressMs, this.state === GESTURE.PINCH);
      this.#setCursor('grab');
    }
    this.pointers.delete(id);
    if (this.pointers.size < 2) this.#pinchStartDistance = 0;
    if (this.state === GESTURE.DRAG && id === this.#dragPointer) {
      this.#dragPointer = null;
      this.#router.endDrag();
      this.#setCursor('default');
      const canvas = this.#canvas;
      if (canvas.hasPointerCapture?.(id)) canvas.releasePointerCapture(id);
      this.state = GESTURE.NONE;
    }
    if (this.state === GESTURE.PINCH && this.pointers.size < 2) this.state = GESTURE.NONE;
    // An orbit that waited for a pinch or a drag goes on from where it was.
    if (this.state === GESTURE.NONE && this.#orbitPointer !== null) this.state = GESTURE.ORBIT;
    if (this.state === GESTURE.ORBIT && this.#orbitPointer === null) this.state = GESTURE.NONE;
  }

  #pinchDistance() {
    const it = this.pointers.values();
    const a = it.next().value;
    const b = it.next().value;
    return a && b ? Math.hypot(a.x - b.x, a.y - b.y) : 0;
  }

  #onDoubleClick = (event) => {
    // double-clicks the page makes up from touch taps are not the mouse's
    if (isDblclickSuppressed(this.#nowMs(), this.#lastTouchMs)) return;
    this.#router.doubleClick(event);
  };

  #onWheel = (event) => {
    // the page never scrolls, whether a knob takes the notch or the camera zooms
    event.preventDefault();
    if (this.#router.wheel(event)) return;
    const rig = this.#rig;
    rig.zoomTarget = clampZoom(
      rig.zoomTarget * wheelZoomFactor(event.deltaY, event.deltaMode, event.ctrlKey),
    );
  };
}
