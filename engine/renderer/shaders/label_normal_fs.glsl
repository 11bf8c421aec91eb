#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(std140, binding = 1) uniform fs_ub {
  vec4 u_effectColor;
  vec4 u_textColor;
  int u_effectType;
};
layout(location = 0) out vec4 fragColor;

// Premultiplied, as TrueType labels blend.
void main0() {
  vec4 color = v_color * vec4(u_textColor.rgb, u_textColor.a * texture(u_tex0, v_texCoord).r);
  fragColor = vec4(color.rgb * color.a, color.a);
}
