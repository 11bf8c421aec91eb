#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(std140, binding = 1) uniform fs_ub {
  float u_alpha_value;
};
layout(location = 0) out vec4 fragColor;

void main0() {
  vec4 texColor = texture(u_tex0, v_texCoord);
  if (texColor.a <= u_alpha_value) {
    discard;
  }
  fragColor = texColor * v_color;
}
