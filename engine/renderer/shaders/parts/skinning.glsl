// The skinning of the mesh shaders: each vertex moved by up to four bones of the palette, weighted.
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
