// Routes pointer, wheel and double-click input on the scene canvas: a press goes to the
// nearest target (mirror, towel stack, pod control, decor, pod body), otherwise it orbits the
// camera or starts a pinch. It is the one owner of the canvas cursor.
import { Raycaster, Vector2 } from 'three';
import { PodGestures } from './PodGestures.js';
import {
  applyOrbitMove,
  applyReleaseInertia,
  clampZoom,
  isDblclickSuppressed,
  isDoubleTap,
  pinchZoomTarget,
  pressCandidates,
  resetView,
  toNdc,
  wheelZoomFactor,
  zoomLightIntensity,
} from './inputRules.js';

/**
 * Options (all required unless marked):
 *   canvas        the scene canvas (pointer capture and its cursor)
 *   camera        PerspectiveCamera the pointer's ray is cast from
 *   cameraRig     the CameraRig record (targets, velocities, zoom)
 *   zoomLight     the hemisphere light whose intensity follows the zoom target
 *   sound         SoundEngine: `resume()` on every press
 *   world         the World: its pods (driven through PodGestures, which write its tub),
 *                 decor placer and vanity wall take presses
 *   podGestures   (optional) the pods' gestures, made from the World by default
 *   quality       QualityManager: a mirror press cycles the level
 *   hud           the overlay: a press on a pod opens the console in a narrow window
 *   swanMenu      the "Make a swan" menu
 *   window        (optional) defaults to the page's window
 *   nowMs         (optional) performance clock in milliseconds, default performance.now
 */
export class InputRouter {
  constructor(options) {
    this.canvas = options.canvas;
    this.camera = options.camera;
    this.rig = options.cameraRig;
    this.zoomLight = options.zoomLight;
    this.sound = options.sound;
    this.pods = options.world.pods;
    // The gestures on the pods' controls belong to the pointer routing.
    this.podGestures = options.podGestures ?? new PodGestures(this.pods, options.world.tub);
    this.placer = options.world.placer;
    this.vanityWall = options.world.vanityWall;
    this.quality = options.quality;
    this.hud = options.hud;
    this.swanMenu = options.swanMenu;
    this.window = options.window ?? globalThis.window;
    this.nowMs = options.nowMs ?? (() => performance.now());

    this.pointers = new Map(); // pointer id -> { x, y }, in the order of first press
    this.dragActive = false;
    this.dragPointer = null;
    this._orbitPointer = null;
    this.orbitLastX = 0;
    this.orbitLastY = 0;
    this.orbitLastTime = 0;
    this.pressTime = 0;
    this.pinching = false;
    this.pinchStartDistance = 0;
    this.pinchStartZoom = 1;
    this.lastTapTime = 0;
    this.lastTapX = 0;
    this.lastTapY = 0;
    this.lastTouchTime = 0;
    this.pointerNdc = new Vector2();
    this.pointerRay = new Raycaster();
    this.point = { x: 0, y: 0 }; // client position handed to the pods

    this.onPointerDown = this.onPointerDown.bind(this);
    this.onPointerMove = this.onPointerMove.bind(this);
    this.onDblClick = this.onDblClick.bind(this);
    this.onWheel = this.onWheel.bind(this);
    this.releasePointer = this.releasePointer.bind(this);
    this.onWindowRelease = this.onWindowRelease.bind(this);
    this.onBlur = this.onBlur.bind(this);
  }

  /** The pointer that orbits the camera, or null; camera inertia runs only while it is null. */
  get orbitPointer() {
    return this._orbitPointer;
  }

  isOrbiting() {
    return this._orbitPointer !== null;
  }

  /** Start-up: the cursor and the canvas handlers. */
  start() {
    const canvas = this.canvas;
    canvas.style.cursor = 'grab';
    canvas.addEventListener('pointerdown', this.onPointerDown);
    canvas.addEventListener('pointermove', this.onPointerMove);
    canvas.addEventListener('dblclick', this.onDblClick);
    canvas.addEventListener('wheel', this.onWheel, { passive: false });
    canvas.addEventListener('pointerup', this.releasePointer);
    canvas.addEventListener('pointercancel', this.releasePointer);
    // The orbit pointer is not captured: its release may land on an overlay button or
    // outside the canvas, and a lost focus may swallow it altogether.
    const win = this.window;
    win.addEventListener('pointerup', this.onWindowRelease);
    win.addEventListener('pointercancel', this.onWindowRelease);
    win.addEventListener('blur', this.onBlur);
  }

  updatePointerRay(event) {
    const win = this.window;
    toNdc(this.pointerNdc, event.clientX, event.clientY, win.innerWidth, win.innerHeight);
    this.pointerRay.setFromCamera(this.pointerNdc, this.camera);
  }

  setZoomTarget(z) {
    this.rig.zoomTarget = clampZoom(z);
    this.zoomLight.intensity = zoomLightIntensity(this.rig.zoomTarget);
  }

  pinchDistance() {
    const it = this.pointers.values();
    const a = it.next().value;
    const b = it.next().value;
    return a && b ? Math.hypot(a.x - b.x, a.y - b.y) : 0;
  }

  setCursor(cursor) {
    this.canvas.style.cursor = cursor;
  }

  /** Opens the console where it can be shown; false when the press should go on. */
  openConsole() {
    return this.hud.openConsole();
  }

  /** Moves a pressed pointer's entry to where the event is; false for a pointer not pressed. */
  #movePointer(event) {
    const entry = this.pointers.get(event.pointerId);
    if (!entry) return false;
    entry.x = event.clientX;
    entry.y = event.clientY;
    return true;
  }

  onPointerDown(event) {
    this.sound.resume();
    this.updatePointerRay(event);
    if (!this.#movePointer(event)) {
      this.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    }
    const touch = event.pointerType === 'touch';
    if (touch) this.lastTouchTime = this.nowMs();

    // A finger on a pod opens the console rather than grabbing a small stick.
    if (touch && !this.dragActive && this.pods.isPodHit(this.pointerRay) && this.openConsole()) {
      return;
    }

    const ray = this.pointerRay;
    const towelHit = this.vanityWall.hitTowelStack(ray);
    const candidates = pressCandidates({
      decor: this.placer.nearestHitDistance(this.pointerNdc),
      control: this.pods.pickDistance(ray),
      pod: this.pods.podHitDistance(ray),
      mirror: this.vanityWall.hitMirrorDistance(ray),
      towel: towelHit ? towelHit.distance : null,
    });

    if (!this.swanMenu.contains(event.target)) this.swanMenu.close();

    for (const kind of candidates) {
      if (this.offerPress(kind, event, towelHit)) return;
    }

    if (this.pointers.size >= 2 && !this.dragActive) {
      this.pinching = true;
      this.pinchStartDistance = this.pinchDistance();
      this.pinchStartZoom = this.rig.zoom;
      return;
    }

    if (this.pointers.size === 1) this.startOrbit(event, touch);
  }

  /** Hands a press to one kind of target; true when it took the press. */
  offerPress(kind, event, towelHit) {
    switch (kind) {
      case 'mirror':
        this.quality.cycleQuality();
        this.setCursor('grabbing');
        return true;
      case 'towel':
        this.swanMenu.openAt(event.clientX, event.clientY, towelHit.index);
        this.setCursor('pointer');
        return true;
      case 'control':
        this.point.x = event.clientX;
        this.point.y = event.clientY;
        if (!this.podGestures.handleDown(this.camera, this.point, this.pointerRay)) return false;
        this.startDrag(event.pointerId);
        return true;
      case 'decor':
        if (!this.placer.handleDown(event, this.pointerNdc)) return false;
        this.startDrag(event.pointerId);
        this.setCursor('grabbing');
        return true;
      case 'pod':
        return this.openConsole();
      default:
        return false;
    }
  }

  startDrag(pointerId) {
    this.dragActive = true;
    this.dragPointer = pointerId;
    this.pinching = false;
    try {
      this.canvas.setPointerCapture(pointerId);
    } catch {
      // The pointer may already be gone; the drag still ends on its release.
    }
  }

  startOrbit(event, touch) {
    const rig = this.rig;
    const time = event.timeStamp;
    if (
      touch &&
      isDoubleTap(
        this.lastTapTime,
        this.lastTapX,
        this.lastTapY,
        time,
        event.clientX,
        event.clientY,
      )
    ) {
      this.lastTapTime = 0;
      resetView(rig);
    } else {
      this.lastTapTime = time;
      this.lastTapX = event.clientX;
      this.lastTapY = event.clientY;
    }
    this._orbitPointer = event.pointerId;
    this.orbitLastX = event.clientX;
    this.orbitLastY = event.clientY;
    this.orbitLastTime = time;
    this.pressTime = time;
    rig.yawVelocity = 0;
    rig.heightVelocity = 0;
    this.setCursor('grabbing');
  }

  onPointerMove(event) {
    this.updatePointerRay(event);
    const id = event.pointerId;
    this.#movePointer(event);
    if (this.dragActive && id !== this.dragPointer) return;

    if (this.pinching && this.pointers.size >= 2) {
      if (this.pinchStartDistance > 0) {
        this.setZoomTarget(
          pinchZoomTarget(this.pinchStartZoom, this.pinchStartDistance, this.pinchDistance()),
        );
      }
      return;
    }

    if (id === this._orbitPointer) {
      // A mouse that moves with no button held has been released where we could not see it.
      if (event.pointerType === 'mouse' && event.buttons === 0) {
        this.releasePointer(event);
      } else {
        applyOrbitMove(
          this.rig,
          event.clientX - this.orbitLastX,
          event.clientY - this.orbitLastY,
          event.timeStamp - this.orbitLastTime,
        );
        this.orbitLastTime = event.timeStamp;
        this.orbitLastX = event.clientX;
        this.orbitLastY = event.clientY;
        return;
      }
    }

    if (this.placer.isDragging()) {
      this.placer.handleMove(this.pointerNdc);
      this.setCursor('grabbing');
      return;
    }
    this.point.x = event.clientX;
    this.point.y = event.clientY;
    const r = this.podGestures.handleMove(this.camera, this.point, this.pointerRay);
    if (r === 'idle') {
      this.setCursor(this.placer.handleHover(this.pointerNdc) ? 'grab' : 'default');
    } else {
      this.setCursor(r === 'hover' ? 'pointer' : 'grabbing');
    }
  }

  /** pointerup and pointercancel of a pointer pressed on the canvas. */
  releasePointer(event) {
    const id = event.pointerId;
    if (id === this._orbitPointer) {
      this._orbitPointer = null;
      applyReleaseInertia(this.rig, event.timeStamp - this.pressTime, this.pinching);
      this.setCursor('grab');
    }
    this.pointers.delete(id);
    if (this.pinching && this.pointers.size < 2) this.pinching = false;
    if (this.pointers.size < 2) this.pinchStartDistance = 0;
    if (this.dragActive && id === this.dragPointer) {
      this.dragPointer = null;
      this.dragActive = false;
      this.podGestures.handleUp();
      this.placer.handleUp();
      this.setCursor('default');
      const canvas = this.canvas;
      if (canvas.hasPointerCapture?.(id)) canvas.releasePointerCapture(id);
    }
  }

  /** Releases that happen off the canvas (an overlay button, outside the stage). */
  onWindowRelease(event) {
    // Events on the canvas bubble here after the canvas handled them; those are done.
    if (event.pointerId === this._orbitPointer || this.pointers.has(event.pointerId)) {
      this.releasePointer(event);
    }
  }

  /** A window without focus gets no releases: end every gesture now. */
  onBlur(event) {
    const release = { pointerId: null, timeStamp: event.timeStamp };
    if (this._orbitPointer !== null && !this.pointers.has(this._orbitPointer)) {
      release.pointerId = this._orbitPointer;
      this.releasePointer(release);
    }
    for (const id of Array.from(this.pointers.keys())) {
      release.pointerId = id;
      this.releasePointer(release);
    }
  }

  onDblClick(event) {
    if (isDblclickSuppressed(this.nowMs(), this.lastTouchTime)) return;
    this.updatePointerRay(event);
    this.placer.toggleLyingAt(this.pointerNdc);
  }

  onWheel(event) {
    this.updatePointerRay(event);
    if (this.podGestures.handleWheel(this.pointerRay, event.deltaY)) {
      event.preventDefault();
      return;
    }
    const factor = wheelZoomFactor(event.deltaY, event.deltaMode, event.ctrlKey);
    this.setZoomTarget(this.rig.zoomTarget * factor);
    event.preventDefault();
  }
}
