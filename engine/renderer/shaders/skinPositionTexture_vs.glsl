#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 3) in vec4 a_blendWeight;
layout(location = 4) in vec4 a_blendIndex;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_MVPMatrix;
  vec4 u_matrixPalette[192];
};
out vec2 v_texCoord;

// Three palette rows per bone, 64 bones; an index past the palette reads the last bone.
vec4 skinned(vec4 position) {
  vec4 result = vec4(0.0);
  for (int i = 0; i < 4; ++i) {
    int row = min(int(a_blendIndex[i]), 63) * 3;
    float weight = a_blendWeight[i];
    result.x += dot(position, u_matrixPalette[row]) * weight;
    result.y += dot(position, u_matrixPalette[row + 1]) * weight;
    result.z += dot(position, u_matrixPalette[row + 2]) * weight;
  }
  result.w = position.w;
  return result;
}

void main0() {
  gl_Position = u_MVPMatrix * skinned(a_position);
  v_texCoord = a_texCoord;
}
