#version 310 es
precision highp float;
precision highp int;
in vec3 v_reflect;
layout(binding = 0) uniform samplerCube u_Env;
layout(std140, binding = 1) uniform fs_ub {
  vec4 u_color;
};
layout(location = 0) out vec4 fragColor;

void main0() {
  fragColor = texture(u_Env, v_reflect) * u_color;
}
