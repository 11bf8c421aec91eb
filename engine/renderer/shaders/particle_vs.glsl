#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec4 a_color;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_PMatrix;
};
out vec4 v_color;
out vec2 v_texCoord;

void main0() {
  gl_Position = u_PMatrix * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
