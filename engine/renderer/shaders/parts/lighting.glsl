// The mesh shaders' light uniforms and their lighting: ambient, one directional, one point and one
// spot light, in world space.
layout(std140, binding = 1) uniform fs_ub {
  vec4 u_color;
  vec3 u_DirLightSourceColor;
  vec3 u_DirLightSourceDirection;
  vec3 u_PointLightSourceColor;
  vec3 u_PointLightSourcePosition;
  float u_PointLightSourceRangeInverse;
  vec3 u_SpotLightSourceColor;
  vec3 u_SpotLightSourcePosition;
  vec3 u_SpotLightSourceDirection;
  float u_SpotLightSourceInnerAngleCos;
  float u_SpotLightSourceOuterAngleCos;
  float u_SpotLightSourceRangeInverse;
  vec3 u_AmbientLightSourceColor;
};
layout(location = 0) out vec4 fragColor;

// 1 at the light, 0 from its range on. A range of 0 (an infinite inverse) reaches nothing;
// the test also keeps a NaN from the product of 0 and infinity out of the colour.
float rangeAttenuation(vec3 toLight, float rangeInverse) {
  if (!(rangeInverse < 3.0e38)) {
    return 0.0;
  }
  vec3 scaled = toLight * rangeInverse;
  return clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
}

float facing(vec3 normal, vec3 towardsLight) {
  float length2 = dot(towardsLight, towardsLight);
  return length2 > 0.0 ? max(dot(normal, towardsLight * inversesqrt(length2)), 0.0) : 0.0;
}

// Ambient, one directional, one point and one spot light, all in world space. The directions
// arrive normalised (a zero direction is a light that is not there).
vec3 lighting(vec3 normal, vec3 position) {
  vec3 result = u_AmbientLightSourceColor;
  result += u_DirLightSourceColor * max(dot(normal, -u_DirLightSourceDirection), 0.0);

  vec3 toPoint = u_PointLightSourcePosition - position;
  result += u_PointLightSourceColor * facing(normal, toPoint) *
            rangeAttenuation(toPoint, u_PointLightSourceRangeInverse);

  vec3 toSpot = u_SpotLightSourcePosition - position;
  float spotCos = dot(normalize(toSpot), -u_SpotLightSourceDirection);
  float cone = u_SpotLightSourceInnerAngleCos > u_SpotLightSourceOuterAngleCos
                   ? smoothstep(u_SpotLightSourceOuterAngleCos, u_SpotLightSourceInnerAngleCos, spotCos)
                   : step(u_SpotLightSourceOuterAngleCos, spotCos);
  result += u_SpotLightSourceColor * facing(normal, toSpot) * cone *
            rangeAttenuation(toSpot, u_SpotLightSourceRangeInverse);
  return result;
}
