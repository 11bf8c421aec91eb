#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(std140, binding = 1) uniform fs_ub {
  float u_opacity;
};
layout(location = 0) out vec4 fragColor;

// The vertex colour, masked by the red channel of the mask texture and faded by the opacity.
void main0() {
  fragColor = vec4(v_color.rgb, texture(u_tex0, v_texCoord).r * u_opacity);
}
