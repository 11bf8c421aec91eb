#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
layout(location = 0) out vec4 fragColor;

void main0() {
  fragColor = v_color;
}
