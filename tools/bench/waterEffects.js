// The water-and-effects objects at their heaviest, as frame steps for the benchmark, in the
// order the frame loop updates them.
import { Scene } from 'three';
import { TUB_RADIUS, WATER_BASE_Y, WATER_DEPTH } from '../../scene/constants.js';
import { buildTub } from '../../scene/tub.js';
import { buildRoom } from '../../scene/room.js';
import { buildJetGlowDecals } from '../../scene/jetGlowDecals.js';
import { WaterSurface } from '../../scene/WaterSurface.js';
import { BubblePool } from '../../scene/BubblePool.js';
import { SteamWisps } from '../../scene/SteamWisps.js';
import { PuddleFilm } from '../../scene/PuddleFilm.js';
import { NightDome } from '../../scene/NightDome.js';
import { createTubState } from '../../sim/tubState.js';

/** BUBBLES and JETS full, HEAT full, water full, a VICTORY burst window that never ends. */
export function heaviestState() {
  return {
    ...createTubState(),
    bubbles: 1,
    heat: 1,
    lights: 1,
    jets: 1,
    burstUntil: Infinity,
  };
}

/** Builds every water-and-effects object on `scene` and returns their per-frame steps. */
export function waterEffectsSteps(scene = new Scene(), state = heaviestState()) {
  const tub = buildTub();
  scene.add(tub.group);
  const water = new WaterSurface(TUB_RADIUS + 0.06, WATER_BASE_Y, WATER_DEPTH);
  water.mesh.renderOrder = 1;
  scene.add(water.mesh);
  const decals = buildJetGlowDecals(tub.jets);
  scene.add(decals);
  const bubbles = new BubblePool(0.16);
  bubbles.onPopped(() => {
    state.bubblesPopped += 1;
  });
  scene.add(bubbles.mesh);
  const steam = new SteamWisps(TUB_RADIUS - 0.3);
  steam.addTo(scene);
  const room = buildRoom(scene);
  const film = new PuddleFilm(scene, room.puddleParams);
  const dome = new NightDome(scene);
  const nightFade = 1;

  return [
    {
      name: 'water',
      run(dt, time) {
        water.setLevel(state.drain);
        water.update(time, Math.min(1, 0.75 * state.jets + 0.25 * state.bubbles), state.heat);
      },
    },
    {
      name: 'bubbles',
      run(dt, time) {
        bubbles.update(dt, time, state, water.surfaceY, tub.jets);
      },
    },
    {
      name: 'steam',
      run(dt, time) {
        steam.update(dt, time, state.heat, water.surfaceY);
      },
    },
    {
      name: 'bursts',
      run(dt, time) {
        if (state.burstUntil > time && Math.random() < 0.35) {
          bubbles.burst(water.surfaceY, tub.innerCenter);
        }
      },
    },
    {
      name: 'puddle film',
      run(dt, time) {
        film.sync(room.puddles, time);
      },
    },
    {
      name: 'night dome',
      run(dt, time) {
        dome.setFadeTarget(nightFade);
        dome.update(dt, time);
        water.setOrbFade(nightFade);
        water.setOrbPositions(dome.orbPositions);
      },
    },
    {
      name: 'jet decals',
      run() {
        decals.position.y = water.surfaceY + 0.012;
      },
    },
  ];
}
