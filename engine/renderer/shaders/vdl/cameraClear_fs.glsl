#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(location = 0) out vec4 fragColor;

// The texture brightened by a fifth, alpha unchanged.
void main0() {
  vec4 texColor = texture(u_tex0, v_texCoord);
  fragColor = vec4(texColor.rgb * 1.2, texColor.a);
}
