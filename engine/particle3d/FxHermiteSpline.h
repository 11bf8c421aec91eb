// ax::FxHermiteSpline: a cubic Hermite spline through control points whose tangents are worked
// out after every appended point (half the chord between the neighbours; a spline whose last
// point equals its first is closed). Also the direction helpers the emitters share:
// perpendicular and randomDeviant.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Mat4.h"
#include "base/Quaternion.h"
#include "base/Vec3.h"

namespace ax {

class FxHermiteSpline {
public:
    FxHermiteSpline();

    // Appends a point; the tangents follow when autoCalculateTangents is on.
    void appendPoint(const Vec3& point);
    void recalculateTangents();
    // The point at t from 0 (first point) to 1 (last point); at least one point is needed.
    Vec3 interpolate(float t) const;
    // The point at t between point index and index + 1.
    Vec3 interpolateSegment(unsigned index, float t) const;
    const Vec3& getPoint(unsigned index) const { return _points[index]; }
    uint16_t getPointCount() const { return static_cast<uint16_t>(_points.size()); }
    void clear();

    bool autoCalculateTangents = true;

private:
    std::vector<Vec3> _points;
    std::vector<Vec3> _tangents;
    Mat4 _coefficients;
};

// A unit vector perpendicular to v.
Vec3 perpendicular(const Vec3& v);
// The direction turned by angle (radians) about an axis perpendicular to it, turned at random
// about the direction; up is the starting axis (zero: derived from perpendicular).
Vec3 randomDeviant(const Vec3& direction, float angle, const Vec3& up);
// v turned by the rotation quaternion q.
Vec3 fxRotate(const Quaternion& q, const Vec3& v);

}  // namespace ax
