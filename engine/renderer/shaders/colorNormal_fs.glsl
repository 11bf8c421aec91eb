#version 310 es
precision highp float;
precision highp int;
in vec2 v_texCoord;
in vec3 v_normal;
in vec3 v_position;
#include "parts/lighting.glsl"

void main0() {
  fragColor = vec4(u_color.rgb * lighting(normalize(v_normal), v_position), u_color.a);
}
