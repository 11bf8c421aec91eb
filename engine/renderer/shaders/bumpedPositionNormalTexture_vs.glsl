#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec3 a_normal;
layout(location = 5) in vec3 a_tangent;
layout(location = 6) in vec3 a_binormal;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_MVPMatrix;
  mat4 u_MVMatrix;
  mat3 u_NormalMatrix;
};
out vec2 v_texCoord;
out vec3 v_normal;
out vec3 v_position;
out vec3 v_tangent;
out vec3 v_binormal;

void main0() {
  gl_Position = u_MVPMatrix * a_position;
  v_position = (u_MVMatrix * a_position).xyz;
  v_normal = normalize(u_NormalMatrix * a_normal);
  v_tangent = normalize(u_NormalMatrix * a_tangent);
  v_binormal = normalize(u_NormalMatrix * a_binormal);
  v_texCoord = a_texCoord;
}
