/** Radius of the tub's basin; the water disc and the steam area derive from it. */
export const TUB_RADIUS = 2;
/** Height of the water surface when the tub is drained (level 0). */
export const WATER_BASE_Y = 0.38;
/** Rise of the water surface from level 0 to a full tub (level 1). */
export const WATER_DEPTH = 0.58;
/** The back wall's plane; the room opens towards +z, where the camera stands. */
export const BACK_WALL_Z = -6.5;
/** The side walls stand at x = ±SIDE_WALL_X. */
export const SIDE_WALL_X = 7.5;
/** Glowing orbs of the night dome; the water reflects each of them. */
export const ORB_COUNT = 3;
