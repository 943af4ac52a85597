// What a scene object is (tub, water, jet glow decals, bubbles, steam, pods, candles,
// vanity wall, room, puddle film, night dome), written down here once:
//   - it is built with plain values and the few collaborators it needs (the tub's state for
//     the pods, the tub's jets for the decals): it imports nothing of app/, input/ or page/;
//   - `group` is what it adds to the scene; the World adds it, once, in start-up order;
//   - `update(dt, time, …)`, where it moves (seconds: the frame's capped step and
//     frame-clock time, then what it reads of the tub), advances it; the World calls it in
//     the frame's order;
//   - its share of a quality tier (`setQuality`, `setLOD`, `setGlowScale`,
//     `setMirrorReal`, …) comes through World.applyTier, the software floor through
//     World.setSoftwareFloor;
//   - `dispose()` frees what it holds on the GPU; it is the last call it gets.
import { disposeTree } from './dispose.js';

export class SceneObject {
  /** Frees everything under `group`; an object holding more than that frees it too. */
  dispose() {
    disposeTree(this.group);
  }
}
