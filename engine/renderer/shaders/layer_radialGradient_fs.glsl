#version 310 es
precision highp float;
precision highp int;
in vec4 v_position;
layout(std140, binding = 1) uniform fs_ub {
  vec4 u_startColor;
  vec4 u_endColor;
  vec2 u_center;
  float u_radius;
  float u_expand;
};
layout(location = 0) out vec4 fragColor;

void main0() {
  float d = distance(v_position.xy, u_center) / u_radius;
  if (d <= 1.0) {
    if (d <= u_expand) {
      fragColor = u_startColor;
    } else {
      fragColor = mix(u_startColor, u_endColor, (d - u_expand) / (1.0 - u_expand));
    }
  } else {
    fragColor = vec4(0.0);
  }
}
