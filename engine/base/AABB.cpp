/*
 * Keeps a box as its min and max corners and answers overlap and containment tests axis by axis.
 * Growing takes the smaller min and larger max per axis, which works from the inverted empty box
 * without a special case. Corners are stored as given, never sorted.
 */
#include "base/AABB.h"

#include "base/Mat4.h"

#include <algorithm>

namespace ax {

namespace {
// Coordinates must stay within ±99999, or the first point would not replace both corners of an
// empty box.
constexpr float kEmptyExtent = 99999.0f;

// Two ranges overlap when either one's min lies inside the other: [0, 2] and [2, 5] meet through
// the second test. An inverted, empty range fails both against a normal one.
bool overlaps(float thisMin, float thisMax, float otherMin, float otherMax)
{
    return (thisMin >= otherMin && thisMin <= otherMax) || (thisMin <= otherMin && otherMin <= thisMax);
}
} // namespace

AABB::AABB() { reset(); }

AABB::AABB(const Vec3& min, const Vec3& max) : _min(min), _max(max) {}

void AABB::reset()
{
    _min.set(kEmptyExtent, kEmptyExtent, kEmptyExtent);
    _max.set(-kEmptyExtent, -kEmptyExtent, -kEmptyExtent);
}

void AABB::set(const Vec3& min, const Vec3& max)
{
    _min = min;
    _max = max;
}

void AABB::getCorners(Vec3* dst) const
{
    dst[0].set(_min.x, _max.y, _max.z);
    dst[1].set(_min.x, _min.y, _max.z);
    dst[2].set(_max.x, _min.y, _max.z);
    dst[3].set(_max.x, _max.y, _max.z);
    dst[4].set(_max.x, _max.y, _min.z);
    dst[5].set(_max.x, _min.y, _min.z);
    dst[6].set(_min.x, _min.y, _min.z);
    dst[7].set(_min.x, _max.y, _min.z);
}

bool AABB::intersects(const AABB& aabb) const
{
    return overlaps(_min.x, _max.x, aabb._min.x, aabb._max.x) && overlaps(_min.y, _max.y, aabb._min.y, aabb._max.y) &&
           overlaps(_min.z, _max.z, aabb._min.z, aabb._max.z);
}

bool AABB::containsPoint(const Vec3& point) const
{
    return point.x >= _min.x && point.x <= _max.x && point.y >= _min.y && point.y <= _max.y && point.z >= _min.z &&
           point.z <= _max.z;
}

void AABB::merge(const AABB& box)
{
    _min.set(std::min(_min.x, box._min.x), std::min(_min.y, box._min.y), std::min(_min.z, box._min.z));
    _max.set(std::max(_max.x, box._max.x), std::max(_max.y, box._max.y), std::max(_max.z, box._max.z));
}

void AABB::expandToPoints(const Vec3* points, int num)
{
    for (int i = 0; i < num; ++i) {
        const Vec3& p = points[i];
        _min.set(std::min(_min.x, p.x), std::min(_min.y, p.y), std::min(_min.z, p.z));
        _max.set(std::max(_max.x, p.x), std::max(_max.y, p.y), std::max(_max.z, p.z));
    }
}

void AABB::transform(const Mat4& mat)
{
    Vec3 corners[8];
    getCorners(corners);
    for (Vec3& corner : corners)
        mat.transformPoint(&corner);
    // The corners are already copied, so the old extents can go; kept, they would stay in the
    // result. A quarter turn about z takes x 0..2, y 0..1 to x -1..0, y 0..2.
    reset();
    expandToPoints(corners, 8);
}

} // namespace ax
