#version 310 es
precision highp float;
precision highp int;
in vec2 v_texCoord;
in vec3 v_normal;
in vec3 v_position;
layout(binding = 0) uniform sampler2D u_tex0;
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
  vec4 base = texture(u_tex0, v_texCoord) * u_color;
  fragColor = vec4(base.rgb * lighting(v_normal), base.a);
}
