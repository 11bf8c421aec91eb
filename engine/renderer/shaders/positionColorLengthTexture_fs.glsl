#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(location = 0) out vec4 fragColor;

void main0() {
  fragColor = v_color * step(0.0, 1.0 - length(v_texCoord));
}
