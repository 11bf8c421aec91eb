/*
 * Evaluates a smooth curve through control points and turns directions for emission. appendPoint
 * keeps the tangents in step with the points; interpolate picks a segment and interpolateSegment
 * blends its end points and tangents. With automatic tangents off, recalculateTangents has to run
 * before the curve is sampled. The free functions at the end share no state with the spline.
 */
#include "particle3d/FxHermiteSpline.h"

#include <numbers>

#include "base/Quaternion.h"
#include "particle3d/FxRandom.h"

namespace ax {

FxHermiteSpline::FxHermiteSpline() {
    // The Hermite basis: multiplied by (t³, t², t, 1) it gives the weights of the two points and
    // the two tangents.
    static constexpr float basis[16] = {2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0};
    for (int i = 0; i < 16; ++i) _coefficients.m[i] = basis[i];
}

void FxHermiteSpline::appendPoint(const Vec3& point) {
    _points.push_back(point);
    if (autoCalculateTangents) recalculateTangents();
}

void FxHermiteSpline::recalculateTangents() {
    const size_t n = _points.size();
    if (n < 2) return;
    const Vec3& first = _points.front();
    const Vec3& last = _points.back();
    const bool closed = first.x == last.x && first.y == last.y && first.z == last.z;
    _tangents.resize(n);
    // In a closed spline the last point repeats the first, so the neighbour before point 0 is
    // point n - 2; both ends then share one tangent and the seam has no kink.
    _tangents[0] = ((closed ? _points[1] - _points[n - 2] : _points[1] - _points[0])) * 0.5f;
    for (size_t i = 1; i + 1 < n; ++i) _tangents[i] = (_points[i + 1] - _points[i - 1]) * 0.5f;
    _tangents[n - 1] = closed ? _tangents[0] : (_points[n - 1] - _points[n - 2]) * 0.5f;
}

Vec3 FxHermiteSpline::interpolate(float t) const {
    // Five points and t = 0.6 give s = 2.4: segment 2, about 0.4 along. At t = 1 the index is the
    // last point with fraction 0, which interpolateSegment answers without reading past the end.
    const float s = static_cast<float>(_points.size() - 1) * t;
    const auto index = static_cast<unsigned>(s);
    return interpolateSegment(index, s - static_cast<float>(index));
}

Vec3 FxHermiteSpline::interpolateSegment(unsigned index, float t) const {
    if (index + 1 == _points.size() || t == 0.0f) return _points[index];
    if (t == 1.0f) return _points[index + 1];
    // The Hermite weights of the two points and the two tangents (the basis the constructor keeps,
    // multiplied out).
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h01 = -2 * t3 + 3 * t2;
    const float h10 = t3 - 2 * t2 + t;
    const float h11 = t3 - t2;
    return _points[index] * h00 + _points[index + 1] * h01 + _tangents[index] * h10 + _tangents[index + 1] * h11;
}

void FxHermiteSpline::clear() {
    _points.clear();
    _tangents.clear();
}

Vec3 perpendicular(const Vec3& v) {
    Vec3 r;
    Vec3::cross(v, Vec3(1, 0, 0), &r);
    // A v along the x axis gives a cross product near zero, which has no direction to normalise,
    // so the y axis stands in.
    if (r.x * r.x + r.y * r.y + r.z * r.z < 1e-12f) Vec3::cross(v, Vec3(0, 1, 0), &r);
    r.normalize();
    return r;
}

Vec3 randomDeviant(const Vec3& direction, float angle, const Vec3& up) {
    Vec3 axis = up.x != 0.0f || up.y != 0.0f || up.z != 0.0f ? up : perpendicular(direction);
    Quaternion spin;
    Quaternion::createFromAxisAngle(direction, fxRandomUnit() * 2.0f * std::numbers::pi_v<float>, &spin);
    Mat4 turn;
    Mat4::createRotation(spin, &turn);
    turn.transformVector(axis, &axis);
    Quaternion tilt;
    Quaternion::createFromAxisAngle(axis, angle, &tilt);
    Mat4::createRotation(tilt, &turn);
    Vec3 result;
    turn.transformVector(direction, &result);
    return result;
}

Vec3 fxRotate(const Quaternion& q, const Vec3& v) {
    // Computes v + 2w(a × v) + 2a × (a × v), with a the vector part; this is a pure rotation only
    // for a unit q.
    const Vec3 axis(q.x, q.y, q.z);
    Vec3 t;
    Vec3::cross(axis, v, &t);
    t = t * 2;
    Vec3 u;
    Vec3::cross(axis, t, &u);
    return v + t * q.w + u;
}

}  // namespace ax
