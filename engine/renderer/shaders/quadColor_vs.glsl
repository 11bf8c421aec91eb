#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_color;
out vec4 v_color;

void main0() {
  gl_Position = a_position;
  v_color = a_color;
}
