/*
 * Holds the three-float counterpart of the 2D vector arithmetic, with the cross product handed to
 * MathUtil.
 */
#include "base/Vec3.h"

#include "base/MathUtil.h"

#include <cmath>

namespace ax {

float Vec3::dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }

float Vec3::dot(const Vec3& a, const Vec3& b) { return a.dot(b); }

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst)
{
    // Passes each vector as a pointer to its first float, so x, y and z must stay adjacent and in
    // this order.
    MathUtil::crossVec3(&a.x, &b.x, &dst->x);
}

float Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

float Vec3::distance(const Vec3& v) const
{
    const float dx = v.x - x;
    const float dy = v.y - y;
    const float dz = v.z - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Vec3::normalize()
{
    float n = x * x + y * y + z * z;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    // Leaves near-zero vectors as they are, since their reciprocal length would be huge or
    // infinite.
    if (n < MathUtil::MATH_TOLERANCE)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
}

Vec3 Vec3::getNormalized() const
{
    Vec3 v(*this);
    v.normalize();
    return v;
}

void Vec3::subtract(const Vec3& a, const Vec3& b, Vec3* dst)
{
    dst->x = a.x - b.x;
    dst->y = a.y - b.y;
    dst->z = a.z - b.z;
}

} // namespace ax
