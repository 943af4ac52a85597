// Where the vanity wall's mirror stands: plain numbers shared by the wall's builder and
// the placement rules, which keep decor in front of the mirror.

/** The plane the vanity wall is dressed against, just in front of the back wall. */
export const VANITY_PLANE_Z = -6.46;
export const MIRROR_WIDTH = 4.14;
export const MIRROR_HEIGHT = 2.025;
export const MIRROR_Y = 1.1;
export const MIRROR_FRAME_WIDTH = 4.356;
export const MIRROR_FRAME_HEIGHT = 2.26;
/** The true reflection stands out furthest from the wall of all the mirror's layers. */
export const MIRROR_FRONT_Z = VANITY_PLANE_Z + 0.06;
/** The mirror with its frame reaches this far either side of x = 0. */
export const MIRROR_HALF_SPAN = MIRROR_FRAME_WIDTH / 2;
