#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(binding = 1) uniform sampler2D u_tex1;
layout(location = 0) out vec4 fragColor;

void main0() {
  float y = texture(u_tex0, v_texCoord).r;
  vec2 uv = texture(u_tex1, v_texCoord).rg - vec2(0.5);
  fragColor = v_color * vec4(y + 1.402 * uv.y, y - 0.344 * uv.x - 0.714 * uv.y, y + 1.772 * uv.x, 1.0);
}
