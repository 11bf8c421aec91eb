/*
 * Implements rotation quaternions with plain float arithmetic. Results go into dst or the object
 * itself, and lengths are not corrected unless normalize is called.
 */
#include "base/Quaternion.h"

#include "base/Mat4.h"
#include "base/MathUtil.h"
#include "base/Vec3.h"

#include <cmath>

namespace ax {

Quaternion::Quaternion(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }

const Quaternion& Quaternion::identity()
{
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst)
{
    // The half angle goes into both parts: axis (0, 0, 2) with angle pi normalises to (0, 0, 1)
    // and gives about (0, 0, 1, 0).
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    Vec3 n(axis);
    n.normalize();
    dst->x = n.x * s;
    dst->y = n.y * s;
    dst->z = n.z * s;
    dst->w = std::cos(half);
}

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) { m.getRotation(dst); }

void Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst)
{
    // Exact ends avoid rounding; t outside 0 to 1 is not clamped and extrapolates.
    if (t == 0.0f) {
        *dst = q1;
        return;
    }
    if (t == 1.0f) {
        *dst = q2;
        return;
    }
    const float u = 1.0f - t;
    dst->x = u * q1.x + t * q2.x;
    dst->y = u * q1.y + t * q2.y;
    dst->z = u * q1.z + t * q2.z;
    dst->w = u * q1.w + t * q2.w;
}

void Quaternion::set(float xx, float yy, float zz, float ww)
{
    x = xx;
    y = yy;
    z = zz;
    w = ww;
}

bool Quaternion::isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

void Quaternion::multiply(const Quaternion& q)
{
    // All four results are computed before any is stored, since each reads the old components;
    // this also lets q be this same object.
    const float nx = w * q.x + x * q.w + y * q.z - z * q.y;
    const float ny = w * q.y - x * q.z + y * q.w + z * q.x;
    const float nz = w * q.z + x * q.y - y * q.x + z * q.w;
    const float nw = w * q.w - x * q.x - y * q.y - z * q.z;
    x = nx;
    y = ny;
    z = nz;
    w = nw;
}

bool Quaternion::inverse()
{
    float n = x * x + y * y + z * z + w * w;
    // At unit length the conjugate is already the inverse, so the division is skipped.
    if (n == 1.0f) {
        x = -x;
        y = -y;
        z = -z;
        return true;
    }
    if (n < MathUtil::MATH_SMALL)
        return false;
    // Dividing the conjugate by the squared length: (0, 0, 0, 2) has n = 4 and becomes (0, 0, 0,
    // 0.5).
    n = 1.0f / n;
    x = -x * n;
    y = -y * n;
    z = -z * n;
    w = w * n;
    return true;
}

void Quaternion::normalize()
{
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    // Here the threshold is held against the length, whereas inverse compares the squared length.
    if (n < MathUtil::MATH_SMALL)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

} // namespace ax
