/*
 * Computes lengths, distances, normalised copies, tolerant comparisons and rotations for the
 * two-float vector. Apart from normalize, which rescales the object in place, results are returned
 * by value or written through dst.
 */
#include "base/Vec2.h"

#include "base/MathUtil.h"

#include <cmath>

namespace ax {

float Vec2::dot(const Vec2& v) const { return x * v.x + y * v.y; }

float Vec2::length() const { return std::sqrt(x * x + y * y); }

float Vec2::distance(const Vec2& v) const
{
    const float dx = v.x - x;
    const float dy = v.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

void Vec2::normalize()
{
    float n = x * x + y * y;
    // Exact test: a vector already at unit length skips the root and keeps its components bit for
    // bit.
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    // Avoids dividing by zero; a non-zero vector shorter than the tolerance also stays unscaled.
    if (n < MathUtil::MATH_TOLERANCE)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

Vec2 Vec2::getNormalized() const
{
    Vec2 v(*this);
    v.normalize();
    return v;
}

void Vec2::add(const Vec2& a, const Vec2& b, Vec2* dst)
{
    // Each component reads only its own axis, so dst may be a or b.
    dst->x = a.x + b.x;
    dst->y = a.y + b.y;
}

void Vec2::subtract(const Vec2& a, const Vec2& b, Vec2* dst)
{
    dst->x = a.x - b.x;
    dst->y = a.y - b.y;
}

bool Vec2::equals(const Vec2& v) const
{
    return std::fabs(x - v.x) < MathUtil::FLOAT_EPSILON && std::fabs(y - v.y) < MathUtil::FLOAT_EPSILON;
}

bool Vec2::fuzzyEquals(const Vec2& b, float variance) const
{
    return x - variance <= b.x && b.x <= x + variance && y - variance <= b.y && b.y <= y + variance;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    // Example: (2, 1) about (1, 1) by π/2 has offset (1, 0), which turns to (0, 1) and gives (1,
    // 2).
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {pivot.x + (dx * c - dy * s), pivot.y + (dx * s + dy * c)};
}

} // namespace ax
