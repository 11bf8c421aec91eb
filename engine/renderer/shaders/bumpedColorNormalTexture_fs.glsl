#version 310 es
precision highp float;
precision highp int;
in vec2 v_texCoord;
in vec3 v_normal;
in vec3 v_position;
in vec3 v_tangent;
in vec3 v_binormal;
layout(binding = 0) uniform sampler2D u_tex0;
layout(binding = 1) uniform sampler2D u_normalTex;
#include "parts/lighting.glsl"

void main0() {
  // The normal map's texel is the normal in the surface's tangent frame.
  vec3 texel = texture(u_normalTex, v_texCoord).xyz * 2.0 - 1.0;
  vec3 normal = normalize(mat3(normalize(v_tangent), normalize(v_binormal), normalize(v_normal)) * texel);
  vec4 base = texture(u_tex0, v_texCoord) * u_color;
  fragColor = vec4(base.rgb * lighting(normal, v_position), base.a);
}
