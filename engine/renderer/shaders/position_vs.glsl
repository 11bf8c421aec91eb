#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_MVPMatrix;
};
out vec4 v_position;

void main0() {
  gl_Position = u_MVPMatrix * a_position;
  v_position = a_position;
}
