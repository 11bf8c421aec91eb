// The hue, saturation and value shift of the HSV shaders: the colour turned by u_hsv.x, its
// saturation and value scaled by u_hsv.y and u_hsv.z.
vec3 rgbToHsv(vec3 c) {
  vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsvToRgb(vec3 c) {
  vec4 k = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
  vec3 p = abs(fract(c.xxx + k.xyz) * 6.0 - k.www);
  return c.z * mix(k.xxx, clamp(p - k.xxx, 0.0, 1.0), c.y);
}

vec3 shifted(vec3 rgb) {
  vec3 hsv = rgbToHsv(rgb);
  hsv.x = fract(hsv.x + u_hsv.x);
  hsv.y = clamp(hsv.y * u_hsv.y, 0.0, 1.0);
  hsv.z = clamp(hsv.z * u_hsv.z, 0.0, 1.0);
  return hsvToRgb(hsv);
}
