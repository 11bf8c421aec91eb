#pragma once

// Tween functions: curves that reshape linear progress t in [0, 1]. Easing actions, timeline
// key frames, scroll views and particles share them. Every curve maps 0 to 0 and 1 to 1
// (the back and elastic curves overshoot in between). All arithmetic is single precision.

namespace ax::tween {

float linear(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);

float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);

float quartIn(float t);
float quartOut(float t);
float quartInOut(float t);

float quintIn(float t);
float quintOut(float t);
float quintInOut(float t);

float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);

float circIn(float t);
float circOut(float t);
float circInOut(float t);

// period: length of one oscillation in units of progress (0.3 is the usual value).
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

float backIn(float t);
float backOut(float t);
float backInOut(float t);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

// Cubic Bezier through the control values a, b, c, d.
float bezier(float a, float b, float c, float d, float t);

// Bezier whose control values are params[1], params[3], params[5], params[7]; t when params is null.
float custom(float t, const float* params);

// The curve of a layout file's tween type: -1 custom, 0 linear, 1..30 the curves above in the
// order sine, quad, cubic, quart, quint, expo, circ, elastic, back, bounce (each In, Out, InOut);
// any other type gives sineInOut. params may be null (elastic then uses period 0.3).
float byType(int type, float t, const float* params);

}  // namespace ax::tween
