#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 3) in vec4 a_instance0;
layout(location = 4) in vec4 a_instance1;
layout(location = 5) in vec4 a_instance2;
layout(location = 6) in vec4 a_instance3;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_MVPMatrix;
};
out vec2 v_texCoord;

void main0() {
  mat4 instance = mat4(a_instance0, a_instance1, a_instance2, a_instance3);
  gl_Position = u_MVPMatrix * instance * a_position;
  v_texCoord = a_texCoord;
}
