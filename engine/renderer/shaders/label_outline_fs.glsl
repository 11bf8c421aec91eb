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
  vec4 sample0 = texture(u_tex0, v_texCoord);
  float fontAlpha = sample0.r;
  float outlineAlpha = sample0.g;
  vec4 straight;
  if (u_effectType == 0) {
    vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
    straight = v_color * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
  } else if (u_effectType == 1) {
    straight = v_color * vec4(u_effectColor.rgb, u_effectColor.a * outlineAlpha * (1.0 - fontAlpha));
  } else {
    straight = v_color * vec4(u_effectColor.rgb, u_effectColor.a * outlineAlpha);
  }
  fragColor = vec4(straight.rgb * straight.a, straight.a);
}
