#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_texCoord;
out vec2 v_texCoord;

void main0() {
  gl_Position = a_position;
  v_texCoord = a_texCoord;
}
