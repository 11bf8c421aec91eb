#version 310 es
precision highp float;
precision highp int;
in vec2 v_texCoord;
in vec3 v_normal;
layout(binding = 0) uniform sampler2D u_tex0;
layout(std140, binding = 1) uniform fs_ub {
  vec4 u_color;
  vec3 u_lightDir;
};
layout(location = 0) out vec4 fragColor;

void main0() {
  float light = max(dot(normalize(v_normal), -u_lightDir), 0.0);
  vec4 base = texture(u_tex0, v_texCoord) * u_color;
  fragColor = vec4(base.rgb * (0.3 + 0.7 * light), base.a);
}
