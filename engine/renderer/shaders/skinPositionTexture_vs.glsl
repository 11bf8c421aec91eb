#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 3) in vec4 a_blendWeight;
layout(location = 4) in vec4 a_blendIndex;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_MVPMatrix;
  vec4 u_matrixPalette[192];
};
out vec2 v_texCoord;

#include "parts/skinning.glsl"

void main0() {
  gl_Position = u_MVPMatrix * skinned(a_position);
  v_texCoord = a_texCoord;
}
