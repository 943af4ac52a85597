// The camera layout and window resizing: the renderer, the composer and the camera follow
// the window's size; a tall window gets the portrait camera, pods and decor arrangement;
// overlay pieces that no longer fit the new size close.
import { isPortrait, layoutFor } from '../input/cameraRig.js';

export class ViewLayout {
  /**
   * @param window    the page's window (size, resize events)
   * @param renderer  WebGLRenderer: `setSize`
   * @param composer  EffectComposer: `setSize`
   * @param camera    the PerspectiveCamera: fov, aspect
   * @param cameraRig the CameraRig: base distance and height per layout
   * @param world     the World: pods per layout, the portrait decor arrangement
   * @param quality   QualityManager: the FXAA resolution follows the size
   * @param hud       the overlay: a console left open in a widened window closes
   * @param swanMenu  the swan menu: closes, so it never hangs off-screen
   */
  constructor({ window, renderer, composer, camera, cameraRig, world, quality, hud, swanMenu }) {
    this.window = window;
    this.renderer = renderer;
    this.composer = composer;
    this.camera = camera;
    this.rig = cameraRig;
    this.world = world;
    this.quality = quality;
    this.hud = hud;
    this.swanMenu = swanMenu;
    // The start-up module has arranged a portrait window's decor already.
    this.portrait = isPortrait(window.innerWidth, window.innerHeight);
    this.handleResize = this.handleResize.bind(this);
  }

  /** Applies the layout for the window's size and follows it from now on. */
  start() {
    this.applyLayout();
    this.window.addEventListener('resize', this.handleResize);
  }

  applyLayout() {
    const layout = layoutFor(this.window.innerWidth, this.window.innerHeight);
    this.camera.fov = layout.fov;
    this.rig.baseDistance = layout.baseDistance;
    this.rig.baseHeight = layout.baseHeight;
    this.world.pods.setLayout(layout.portrait);
    this.camera.updateProjectionMatrix();
    if (layout.portrait !== this.portrait) {
      this.portrait = layout.portrait;
      if (layout.portrait) this.world.placePortrait();
    }
  }

  handleResize() {
    const w = this.window.innerWidth;
    const h = this.window.innerHeight;
    this.camera.aspect = w / h;
    this.renderer.setSize(w, h);
    this.composer.setSize(w, h);
    this.quality.updateFxaaResolution();
    this.applyLayout();
    this.hud.fitToWindow();
    this.swanMenu.close();
  }
}
