#version 310 es
precision highp float;
precision highp int;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(std140, binding = 1) uniform fs_ub {
  vec4 u_color;
};
layout(location = 0) out vec4 fragColor;

void main0() {
  fragColor = texture(u_tex0, v_texCoord) * u_color;
}
