import { Box3, Raycaster, Scene, Vector3 } from 'three';
import { beforeEach, describe, expect, it } from 'vitest';
import { VanityWall } from './VanityWall.js';

const LOWER_BOARD_TOP = 0.655;
const UPPER_BOARD_TOP = 1.435;

/** A ray straight down onto (x, z). */
function downRay(x, z) {
  return new Raycaster(new Vector3(x, 3, z), new Vector3(0, -1, 0));
}

describe('VanityWall', () => {
  let scene;
  let wall;
  beforeEach(() => {
    scene = new Scene();
    wall = new VanityWall();
    scene.add(wall.group);
    scene.updateMatrixWorld(true);
  });

  const reflectorOf = () => wall.group.children[0];
  const panelOf = () => wall.group.children[2];
  const swansIn = () =>
    wall.group.children[3].children.filter((c) => c.isGroup && !wall.shelfMovables.includes(c));

  describe('mirror', () => {
    it('starts with the fallback panel and swaps to the reflector', () => {
      expect(reflectorOf().isReflector).toBe(true);
      expect([reflectorOf().visible, panelOf().visible]).toEqual([false, true]);
      wall.setMirrorReal(true);
      expect([reflectorOf().visible, panelOf().visible]).toEqual([true, false]);
      wall.setMirrorReal(false);
      expect([reflectorOf().visible, panelOf().visible]).toEqual([false, true]);
    });

    it('answers the same distance to the front surface in both states, and null off the mirror', () => {
      const ray = new Raycaster(new Vector3(0.5, 1.2, 2), new Vector3(0, 0, -1));
      const fallback = wall.hitMirrorDistance(ray);
      wall.setMirrorReal(true);
      expect(wall.hitMirrorDistance(ray)).toBe(fallback);
      expect(fallback).toBeCloseTo(2 + 6.4, 6);
      const beside = new Raycaster(new Vector3(3, 1.2, 2), new Vector3(0, 0, -1));
      expect(wall.hitMirrorDistance(beside)).toBeNull();
    });
  });

  describe('towel stacks and swans', () => {
    it('exposes the inner stack once the outer one is a swan, and makes a second swan there', () => {
      const ray = downRay(-3.46, -6.12);
      expect(wall.hitTowelStack(ray)).toEqual({
        distance: expect.closeTo(3 - (LOWER_BOARD_TOP + 0.13), 6),
        index: 0,
      });
      wall.makeSwan(0);
      expect(wall.towelStacks[0].done).toBe(true);
      expect(wall.towelStacks[0].mesh.parent).toBeNull();
      expect(wall.hitTowelStack(ray)).toEqual({
        distance: expect.closeTo(3 - (LOWER_BOARD_TOP + 0.1), 6),
        index: 1,
      });
      wall.makeSwan(1);
      expect(wall.hitTowelStack(ray)).toBeNull();
      const swans = swansIn();
      expect(swans).toHaveLength(2);
      expect(swans[0].position.toArray()).toEqual(swans[1].position.toArray());
    });

    it('keeps the upper stack at index 2 after the others are done', () => {
      wall.makeSwan(0);
      wall.makeSwan(1);
      expect(wall.hitTowelStack(downRay(-4.56, -6.32))).toEqual({
        distance: expect.any(Number),
        index: 2,
      });
    });

    it.each([-1, 3, 1.5, undefined])('does nothing for stack index %s', (index) => {
      wall.makeSwan(index);
      expect(swansIn()).toHaveLength(0);
      expect(wall.towelStacks.some((stack) => stack.done)).toBe(false);
    });

    it('does nothing for a stack that is already a swan', () => {
      wall.makeSwan(2);
      wall.makeSwan(2);
      expect(swansIn()).toHaveLength(1);
    });

    it('rests the swan body on the board top', () => {
      wall.makeSwan(2);
      const [swan] = swansIn();
      swan.updateMatrixWorld(true);
      const body = new Box3().setFromObject(swan.children[0]);
      expect(body.min.y).toBeCloseTo(UPPER_BOARD_TOP, 6);
      expect(swan.position.x).toBeCloseTo(-4.56, 9);
    });
  });

  // a 14-sided roll is a little narrower than its radius, so it may sit a few thousandths high
  it('stands every shelf item on its board', () => {
    const boards = wall.surfaces.map((board) => new Box3().setFromObject(board));
    expect(wall.shelfMovables).toHaveLength(15);
    for (const holder of wall.shelfMovables) {
      const box = new Box3().setFromObject(holder);
      const { x, z } = holder.position;
      const board = boards.find(
        (b) => Math.abs(b.max.y - box.min.y) < 0.005 && x > b.min.x && x < b.max.x,
      );
      expect(board, `item at x ${x}`).toBeDefined();
      expect(z).toBeGreaterThan(board.min.z);
      expect(z).toBeLessThan(board.max.z);
    }
    expect(boards.map((b) => b.max.y)).toEqual([
      expect.closeTo(LOWER_BOARD_TOP, 6),
      expect.closeTo(UPPER_BOARD_TOP, 6),
      expect.closeTo(LOWER_BOARD_TOP, 6),
      expect.closeTo(UPPER_BOARD_TOP, 6),
    ]);
  });
});
