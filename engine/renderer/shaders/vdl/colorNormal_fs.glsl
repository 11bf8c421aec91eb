#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(binding = 1) uniform sampler2D u_tex1;
layout(std140, binding = 1) uniform fs_ub {
  vec2 u_heightTextureScale;
  vec2 u_heightOffset;
  float u_opacity;
  float u_heightScale;
  float u_minimumY;
};
layout(location = 0) out vec4 fragColor;

// The mask of color_fs, displaced upwards by the height map so overlays follow the relief.
void main0() {
  vec2 h = v_texCoord * u_heightTextureScale + u_heightOffset;
  h.y = max(h.y, u_minimumY);
  float d = texture(u_tex1, h).r;
  vec2 masked = v_texCoord + vec2(0.0, d * u_heightScale);
  fragColor = vec4(v_color.rgb, texture(u_tex0, masked).r * u_opacity);
}
