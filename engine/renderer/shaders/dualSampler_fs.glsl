#version 310 es
precision highp float;
precision highp int;
in vec4 v_color;
in vec2 v_texCoord;
layout(binding = 0) uniform sampler2D u_tex0;
layout(binding = 1) uniform sampler2D u_tex1;
layout(location = 0) out vec4 fragColor;

void main0() {
  vec4 texColor = texture(u_tex0, v_texCoord);
  texColor.a = texture(u_tex1, v_texCoord).r;
  texColor.rgb *= texColor.a;
  fragColor = v_color * texColor;
}
