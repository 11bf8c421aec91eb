#version 310 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec3 a_normal;
layout(location = 3) in vec4 a_blendWeight;
layout(location = 4) in vec4 a_blendIndex;
layout(location = 5) in vec3 a_tangent;
layout(location = 6) in vec3 a_binormal;
layout(std140, binding = 0) uniform vs_ub {
  mat4 u_MVPMatrix;
  mat4 u_MVMatrix;
  mat3 u_NormalMatrix;
  vec4 u_matrixPalette[192];
};
out vec2 v_texCoord;
out vec3 v_normal;
out vec3 v_position;
out vec3 v_tangent;
out vec3 v_binormal;

// Three palette rows per bone, 64 bones; an index past the palette reads the last bone.
mat3 bone(int index) {
  int row = min(index, 63) * 3;
  return mat3(u_matrixPalette[row].xyz, u_matrixPalette[row + 1].xyz, u_matrixPalette[row + 2].xyz);
}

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

// The rows hold the transposed rotation, so the vector goes on the left.
vec3 skinnedVector(vec3 vector) {
  vec3 result = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    result += (vector * bone(int(a_blendIndex[i]))) * a_blendWeight[i];
  }
  return result;
}

void main0() {
  vec4 position = skinned(a_position);
  gl_Position = u_MVPMatrix * position;
  v_position = (u_MVMatrix * position).xyz;
  v_normal = normalize(u_NormalMatrix * skinnedVector(a_normal));
  v_tangent = normalize(u_NormalMatrix * skinnedVector(a_tangent));
  v_binormal = normalize(u_NormalMatrix * skinnedVector(a_binormal));
  v_texCoord = a_texCoord;
}
