/*
 * Reshapes linear progress with stateless functions that work only on their arguments. In most
 * families the In form is the raw shape, the Out form is that shape turned around the end point
 * through t - 1, and the InOut form doubles t and joins two half-size pieces at t = 0.5. byType
 * picks a curve by number, taking the elastic period or the Bezier control values from params.
 */
#include "base/TweenFunction.h"

#include <cmath>

// Each curve is written in the exact float operation order its callers have always seen, so
// that timeline key frames interpolate to the same bits everywhere.

namespace ax::tween {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 2.0f * kPi;

// Sets how far the back curves swing past the ends: with this value backIn dips to about -0.1 near
// t = 0.42.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = 2.5949094f;  // 1.70158 * 1.525
constexpr float kDefaultElasticPeriod = 0.3f;

// Four parabolas of equal steepness that meet at height 1. Since k is 2.75 squared, the first
// reaches 1 exactly at x = 1 / 2.75; the others dip to 0.75, 0.9375 and 0.984375. For x = 0.5 the
// second applies: v is about -0.04545, k * v * v is 0.015625 and the result is 0.765625.
float bounceShape(float x)
{
    constexpr float k = 7.5625f;
    if (x < 1.0f / 2.75f) {
        return k * x * x;
    }
    if (x < 2.0f / 2.75f) {
        const float v = x - 1.5f / 2.75f;
        return k * v * v + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        const float v = x - 2.25f / 2.75f;
        return k * v * v + 0.9375f;
    }
    const float v = x - 2.625f / 2.75f;
    return k * v * v + 0.984375f;
}

}  // namespace

float linear(float t) { return t; }

float sineIn(float t) { return 1.0f - std::cos(t * kHalfPi); }
float sineOut(float t) { return std::sin(t * kHalfPi); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

float quadIn(float t) { return t * t; }
float quadOut(float t) { return -t * (t - 2.0f); }
// The halves mirror each other: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float quadInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u;
    }
    const float v = u - 1.0f;
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

float cubicIn(float t) { return t * t * t; }
float cubicOut(float t)
{
    const float v = t - 1.0f;
    return v * v * v + 1.0f;
}
float cubicInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u;
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

float quartIn(float t) { return t * t * t * t; }
float quartOut(float t)
{
    const float v = t - 1.0f;
    // An even power loses the sign of v, so it is subtracted from 1; the cubic and quintic forms
    // add theirs.
    return 1.0f - v * v * v * v;
}
float quartInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u * u;
    }
    const float v = u - 2.0f;
    return -0.5f * (v * v * v * v - 2.0f);
}

float quintIn(float t) { return t * t * t * t * t; }
float quintOut(float t)
{
    const float v = t - 1.0f;
    return v * v * v * v * v + 1.0f;
}
float quintInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u * u * u;
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 2.0f);
}

float expoIn(float t)
{
    // The curve is offset by -0.001 so that it starts near 0; the end is pinned to 1 so that
    // an exponential ease-in finishes its inner action instead of stopping 0.1 % short.
    if (t == 0.0f) {
        return 0.0f;
    }
    if (t == 1.0f) {
        return 1.0f;
    }
    return std::exp2(10.0f * (t - 1.0f)) - 0.001f;
}
float expoOut(float t)
{
    // The formula alone would end at 1 - 2^-10, about 0.999. The start needs no such case, as 1 -
    // 2^0 is exactly 0.
    if (t == 1.0f) {
        return 1.0f;
    }
    return 1.0f - std::exp2(-10.0f * t);
}
float expoInOut(float t)
{
    // Without this the ends would come out as about 0.0005 and 0.9995.
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    const float u = t * 2.0f - 1.0f;
    if (t < 0.5f) {
        return 0.5f * std::exp2(10.0f * u);
    }
    return 0.5f * (2.0f - std::exp2(-10.0f * u));
}

// t has to stay within [-1, 1]; beyond that the root is taken of a negative number and the result
// is NaN.
float circIn(float t) { return -(std::sqrt(1.0f - t * t) - 1.0f); }
float circOut(float t)
{
    const float v = t - 1.0f;
    return std::sqrt(1.0f - v * v);
}
float circInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    }
    const float v = u - 2.0f;
    return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
}

float elasticIn(float t, float period)
{
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    // A quarter-period shift puts the sine at -1 when v is 0, so the curve runs into 1 as t nears
    // the end. period is a divisor and must not be 0.
    const float s = period / 4.0f;
    const float v = t - 1.0f;
    return -std::exp2(10.0f * v) * std::sin((v - s) * kTwoPi / period);
}
float elasticOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    const float s = period / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}
float elasticInOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    // A zero period selects 0.45 here, which also keeps the divisions below defined.
    if (period == 0.0f) {
        period = 0.3f * 1.5f;
    }
    const float s = period / 4.0f;
    const float u = t * 2.0f - 1.0f;
    if (u < 0.0f) {
        return -0.5f * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / period);
    }
    return 0.5f * std::exp2(-10.0f * u) * std::sin((u - s) * kTwoPi / period) + 1.0f;
}

float backIn(float t) { return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot); }
float backOut(float t)
{
    const float v = t - 1.0f;
    return v * v * ((kBackOvershoot + 1.0f) * v + kBackOvershoot) + 1.0f;
}
float backInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * ((kBackInOutOvershoot + 1.0f) * u - kBackInOutOvershoot);
    }
    const float v = u - 2.0f;
    return 0.5f * v * v * ((kBackInOutOvershoot + 1.0f) * v + kBackInOutOvershoot) + 1.0f;
}

float bounceOut(float t) { return bounceShape(t); }
// bounceOut reversed in both time and value, so the small bounces come first.
float bounceIn(float t) { return 1.0f - bounceShape(1.0f - t); }
float bounceInOut(float t)
{
    if (t < 0.5f) {
        return 0.5f * (1.0f - bounceShape(1.0f - t * 2.0f));
    }
    return 0.5f * bounceShape(t * 2.0f - 1.0f) + 0.5f;
}

// One-dimensional: t is the curve parameter itself, and the result runs from a at t = 0 to d at t
// = 1. With 0, 0, 1, 1 and t = 0.5 the sum is 0.375 + 0.125 = 0.5.
float bezier(float a, float b, float c, float d, float t)
{
    const float r = 1.0f - t;
    return a * std::pow(r, 3.0f) + 3.0f * b * t * std::pow(r, 2.0f) + 3.0f * c * std::pow(t, 2.0f) * r
         + d * std::pow(t, 3.0f);
}

// A non-null params must hold at least eight floats; the even indices are not read.
float custom(float t, const float* params)
{
    if (params == nullptr) {
        return t;
    }
    return bezier(params[1], params[3], params[5], params[7], t);
}

float byType(int type, float t, const float* params)
{
    using Curve = float (*)(float);
    // Index = tween type - 1; the elastic types (22 to 24) need a period and are handled below.
    static constexpr Curve kCurves[] = {
        sineIn,  sineOut,  sineInOut,  quadIn,  quadOut,  quadInOut,  cubicIn, cubicOut,
        cubicInOut, quartIn, quartOut, quartInOut, quintIn, quintOut, quintInOut, expoIn,
        expoOut, expoInOut, circIn,   circOut,  circInOut, nullptr,   nullptr, nullptr,
        backIn,  backOut,  backInOut,  bounceIn, bounceOut, bounceInOut,
    };
    if (type == -1) {
        return custom(t, params);
    }
    if (type == 0) {
        return linear(t);
    }
    // Has to come before the table lookup, whose entries for these types are null. A non-null
    // params supplies the period in its first float.
    if (type >= 22 && type <= 24) {
        const float period = params != nullptr ? params[0] : kDefaultElasticPeriod;
        if (type == 22) {
            return elasticIn(t, period);
        }
        return type == 23 ? elasticOut(t, period) : elasticInOut(t, period);
    }
    if (type >= 1 && type <= 30) {
        // Type 5, for example, reads index 4, quadOut; reordering the table would change what
        // stored type numbers mean.
        return kCurves[type - 1](t);
    }
    return sineInOut(t);
}

}  // namespace ax::tween
