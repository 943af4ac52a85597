// One puddle's outline as the shaders see it, shared by the lit film and the floor's sheen
// so both wet exactly the same patch of floor.

/**
 * GLSL: 1 at the puddle's centre, falling to 0 a little outside its wobbled outline.
 * `pud` is (centre x, centre z, radius, stretch along x); `a` and `ph` are the wobble's
 * amplitudes and phases for the first three harmonics.
 */
export const puddleOutlineGlsl = /* glsl */ `
float puddleOutline(vec2 p, vec4 pud, vec3 a, vec3 ph, float time) {
  float lx = (p.x - pud.x) / pud.w;
  float lz = p.y - pud.y;
  float d = sqrt(lx * lx + lz * lz) / pud.z;
  float ang = atan(lz, lx);
  float k = 1.0 + a.x * sin(ang + ph.x + 0.12 * time)
                + a.y * sin(2.0 * ang + ph.y - 0.07 * time)
                + a.z * sin(3.0 * ang + ph.z);
  d /= max(k, 0.2);
  return 1.0 - clamp(d / 1.22, 0.0, 1.0);
}
`;
