#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec3 a_normal;
layout(location = 3) in vec4 a_blendWeight;
layout(location = 4) in vec4 a_blendIndex;
layout(location = 5) in vec3 a_tangent;
layout(location = 6) in vec3 a_binormal;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_MVPMatrix;
  mat4 u_MVMatrix;
  mat3 u_NormalMatrix;
  vec4 u_matrixPalette[192];
};
out vec2 v_texCoord;
out vec3 v_normal;
out vec3 v_position;
out vec3 v_tangent;
out vec3 v_binormal;

#include "parts/skinning.glsl"

void main0() {
  vec4 position = skinned(a_position);
  gl_Position = u_MVPMatrix * position;
  v_position = (u_MVMatrix * position).xyz;
  v_normal = normalize(u_NormalMatrix * skinnedVector(a_normal));
  v_tangent = normalize(u_NormalMatrix * skinnedVector(a_tangent));
  v_binormal = normalize(u_NormalMatrix * skinnedVector(a_binormal));
  v_texCoord = a_texCoord;
}
