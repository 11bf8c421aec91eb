#version 310 es
precision highp float;
precision highp int;
in vec2 v_texCoord;
in vec3 v_normal;
in vec3 v_position;
layout(std140, binding = 1) uniform fs_ub {
  vec4 u_color;
  vec3 u_DirLightSourceColor;
  vec3 u_DirLightSourceDirection;
  vec3 u_AmbientLightSourceColor;
};
layout(location = 0) out vec4 fragColor;

vec3 lighting(vec3 normal) {
  float diffuse = max(dot(normalize(normal), -normalize(u_DirLightSourceDirection)), 0.0);
  return u_AmbientLightSourceColor + u_DirLightSourceColor * diffuse;
}

void main0() {
  fragColor = vec4(u_color.rgb * lighting(v_normal), u_color.a);
}
