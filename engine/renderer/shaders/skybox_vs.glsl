#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec3 a_position;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_cameraRot;
};
out vec3 v_reflect;

void main0() {
  vec4 position = u_cameraRot * vec4(a_position, 1.0);
  v_reflect = a_position;
  gl_Position = position.xyww;
}
