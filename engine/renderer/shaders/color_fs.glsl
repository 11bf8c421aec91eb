#version 310 es
precision highp float;
precision highp int;
layout(std140, binding = 1) uniform fs_ub {
  vec4 u_color;
};
layout(location = 0) out vec4 fragColor;

void main0() {
  fragColor = u_color;
}
