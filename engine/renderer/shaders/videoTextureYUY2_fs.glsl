#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(location = 0) out vec4 fragColor;

void main0() {
  vec4 yuyv = texture(u_tex0, v_texCoord);
  float y = yuyv.r;
  float u = yuyv.g - 0.5;
  float v = yuyv.a - 0.5;
  fragColor = v_color * vec4(y + 1.402 * v, y - 0.344 * u - 0.714 * v, y + 1.772 * u, 1.0);
}
