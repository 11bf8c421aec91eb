#version 310 es
precision highp float;
precision highp int;
in vec2 v_texCoord;
in vec3 v_normal;
in vec3 v_position;
layout(binding = 0) uniform sampler2D u_tex0;
#include "parts/lighting.glsl"

void main0() {
  vec4 base = texture(u_tex0, v_texCoord) * u_color;
  fragColor = vec4(base.rgb * lighting(normalize(v_normal), v_position), base.a);
}
