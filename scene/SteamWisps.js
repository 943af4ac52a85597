import { Group, Sprite, SpriteMaterial } from 'three';
import { makeRadialTexture } from './textures.js';
import { SceneObject } from './SceneObject.js';

const WISP_COUNT = 14;

const STEAM_STOPS = [
  [0, 'rgba(255,255,255,0.4)'],
  [0.55, 'rgba(255,255,255,0.14)'],
  [1, 'rgba(255,255,255,0)'],
];

/** The soft white puff shared by every wisp. */
export function makeSteamTexture() {
  return makeRadialTexture(128, 4, 62, STEAM_STOPS);
}

/** Wisps wanted alive at a HEAT value: none up to 0.06, then 1 + 8·heat rounded (9 at most). */
export function steamWanted(heat) {
  if (heat <= 0.06) return 0;
  return Math.round(1 + 8 * heat);
}

/**
 * Faint steam puffs rising from the water, more with HEAT: a fixed set of sprites, each
 * born just above the surface inside the tub, rising, drifting, growing and fading.
 */
export class SteamWisps extends SceneObject {
  constructor(radius) {
    super();
    this.radius = radius;
    const map = makeSteamTexture();
    /** What the wisps add to the scene: their sprites, in world coordinates. */
    this.group = new Group();
    this.particles = [];
    this.limit = WISP_COUNT;
    for (let l = 0; l < WISP_COUNT; l++) {
      const material = new SpriteMaterial({
        map,
        transparent: true,
        opacity: 0,
        depthWrite: false,
      });
      const sprite = new Sprite(material);
      sprite.scale.setScalar(0.6);
      sprite.visible = false;
      sprite.renderOrder = 3;
      this.particles.push({ sprite, material, life: 0, ttl: 1, speed: 0.25, drift: 0 });
      this.group.add(sprite);
    }
  }

  /** At most `limit` wisps alive at once; ones already rising over it live out their time. */
  setLimit(limit) {
    this.limit = limit;
  }

  update(dt, time, heat, surfaceY) {
    const wanted = Math.min(steamWanted(heat), this.limit);
    let n = 0;
    for (let l = 0; l < WISP_COUNT; l++) if (this.particles[l].sprite.visible) n++;

    // Births always take the lowest-numbered hidden sprites.
    for (let l = 0; l < WISP_COUNT && n < wanted; l++) {
      const particle = this.particles[l];
      if (particle.sprite.visible) continue;
      this.bear(particle, l, time, surfaceY);
      n++;
    }

    const brightness = 0.06 * (0.4 + heat);
    for (let l = 0; l < WISP_COUNT; l++) {
      const particle = this.particles[l];
      const sprite = particle.sprite;
      if (!sprite.visible) continue;
      particle.life += dt;
      if (particle.life >= particle.ttl) {
        sprite.visible = false;
        continue;
      }
      const p = particle.life / particle.ttl;
      sprite.position.y += particle.speed * dt;
      sprite.position.x += (particle.drift + 0.03 * Math.sin(0.7 * time + particle.life)) * dt;
      sprite.scale.setScalar(0.3 + 0.5 * p);
      particle.material.opacity = Math.sin(Math.PI * p) * brightness;
    }
  }

  bear(particle, l, time, surfaceY) {
    particle.sprite.visible = true;
    particle.life = 0;
    particle.ttl = 2.4 + Math.random() * 1.8;
    particle.speed = 0.18 + Math.random() * 0.14;
    particle.drift = (Math.random() - 0.5) * 0.1;
    particle.sprite.position.set(
      Math.cos(0.3 * time + 2.1 * l) * this.radius * Math.random(),
      surfaceY + 0.06,
      Math.sin(0.3 * time + 1.7 * l) * this.radius * Math.random(),
    );
  }
}
