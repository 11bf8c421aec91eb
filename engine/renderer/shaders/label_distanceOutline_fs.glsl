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

void main0() {
  float dist = texture(u_tex0, v_texCoord).r;
  float width = 0.04;
  float text = smoothstep(0.5 - width, 0.5 + width, dist);
  float outline = smoothstep(0.25, 0.5, dist);
  vec4 color = mix(u_effectColor, u_textColor, text);
  fragColor = v_color * vec4(color.rgb, color.a * max(text, outline));
}
