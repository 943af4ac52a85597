import {
  CubicBezierCurve,
  CylinderGeometry,
  DoubleSide,
  Group,
  LatheGeometry,
  Mesh,
  MeshPhysicalMaterial,
  MeshStandardMaterial,
  Vector2,
  Vector3,
} from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { makePlankTexture, tiledMaterial } from './textures.js';
import { SceneObject } from './SceneObject.js';

const DEG = Math.PI / 180;
const JET_COUNT = 8;
const JET_RING_RADIUS = 1.89;
const JET_HEIGHT = 0.42;
const UP = new Vector3(0, 1, 0);

/** Points k = 1 … steps of an elliptic arc; the start (k = 0) is the previous point already. */
function pushEllipticArc(points, cx, cy, rx, ry, fromDeg, toDeg, steps) {
  for (let k = 1; k <= steps; k++) {
    const a = (fromDeg + ((toDeg - fromDeg) * k) / steps) * DEG;
    points.push(new Vector2(cx + rx * Math.cos(a), cy + ry * Math.sin(a)));
  }
}

/**
 * The tub's lathe profile as (radius, height) points: basin floor, inner wall, rounded rim,
 * bulging outer wall and underside — 91 points, none repeated.
 */
export function tubProfile() {
  const points = [new Vector2(0, 0.14), new Vector2(1.55, 0.14)];
  pushEllipticArc(points, 1.55, 0.96, 0.49, 0.82, -90, -6, 24);
  points.push(new Vector2(2.08, 1.0));
  pushEllipticArc(points, 2.21, 1.0, 0.13, 0.09, 180, 0, 22);
  const outerWall = new CubicBezierCurve(
    new Vector2(2.34, 1.0),
    new Vector2(2.46, 0.78),
    new Vector2(2.46, 0.38),
    new Vector2(2.24, 0.1),
  );
  for (let k = 1; k <= 40; k++) points.push(outerWall.getPoint(k / 40));
  points.push(new Vector2(1.3, 0), new Vector2(0, 0));
  return points;
}

function buildShell() {
  const material = new MeshPhysicalMaterial({
    color: 0xeef2f6,
    roughness: 0.22,
    metalness: 0,
    clearcoat: 0.7,
    clearcoatRoughness: 0.25,
    side: DoubleSide,
  });
  const shell = new Mesh(new LatheGeometry(tubProfile(), 72), material);
  shell.castShadow = true;
  shell.receiveShadow = true;
  // the lathe's faces look into the shell, so what is seen of it is their back
  shell.userData.seenFromBehind = true;
  return shell;
}

function buildDeck() {
  const material = tiledMaterial(makePlankTexture(), [9, 1], { roughness: 0.72, metalness: 0.05 });
  const deck = new Mesh(new CylinderGeometry(2.42, 2.36, 0.4, 64, 1, true), material);
  deck.position.y = 0.24;
  deck.castShadow = true;
  return deck;
}

function buildSteps() {
  const material = tiledMaterial(makePlankTexture(), [2, 1], { roughness: 0.7, metalness: 0.05 });
  const lower = new Mesh(new RoundedBoxGeometry(2, 0.3, 0.95, 3, 0.07), material);
  lower.position.set(0, 0.15, 2.72);
  lower.castShadow = true;
  lower.receiveShadow = true;
  const upper = new Mesh(new RoundedBoxGeometry(1.7, 0.3, 0.65, 3, 0.07), material);
  upper.position.set(0, 0.43, 2.5);
  upper.castShadow = true;
  return [lower, upper];
}

/** Eight gold nozzles round the inner wall, each aimed at the axis and upwards at atan(0.5). */
function buildJets(group) {
  const geometry = new CylinderGeometry(0.05, 0.065, 0.1, 16);
  const material = new MeshStandardMaterial({ color: 0xd9a441, roughness: 0.3, metalness: 0.85 });
  const jets = [];
  for (let g = 0; g < JET_COUNT; g++) {
    const phi = (g * 2 * Math.PI) / JET_COUNT;
    const pos = new Vector3(
      JET_RING_RADIUS * Math.cos(phi),
      JET_HEIGHT,
      JET_RING_RADIUS * Math.sin(phi),
    );
    const dir = new Vector3(-Math.cos(phi), 0.5, -Math.sin(phi)).normalize();
    const nozzle = new Mesh(geometry, material);
    nozzle.position.copy(pos);
    // The cylinder's narrow end is +y; turn it onto the stream.
    nozzle.quaternion.setFromUnitVectors(UP, dir);
    group.add(nozzle);
    jets.push({ pos: pos.clone(), dir });
  }
  return jets;
}

/** The tub shell, deck ring, steps and jets in one group at the origin; it never moves. */
export class TubMesh extends SceneObject {
  constructor() {
    super();
    this.group = new Group();
    this.group.add(buildShell(), buildDeck(), ...buildSteps());
    /** Each jet's nozzle position and stream direction, for the bubbles and the glow decals. */
    this.jets = buildJets(this.group);
    this.innerCenter = new Vector3(0, 0.5, 0);
  }
}
