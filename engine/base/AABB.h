#pragma once

#include "base/Vec3.h"

namespace ax {

class Mat4;

/// An axis-aligned box in 3D. An empty box has _min = (99999, ...) and _max = (−99999, ...), so
/// the first point or box merged into it replaces both corners.
class AABB {
public:
    Vec3 _min;
    Vec3 _max;

    /// An empty box.
    AABB();
    /// The box with these corners.
    AABB(const Vec3& min, const Vec3& max);

    /// Makes the box empty.
    void reset();
    /// Stores both corners.
    void set(const Vec3& min, const Vec3& max);
    /// Writes the eight corners: the max-z face (minx,maxy), (minx,miny), (maxx,miny), (maxx,maxy),
    /// then the min-z face (maxx,maxy), (maxx,miny), (minx,miny), (minx,maxy).
    void getCorners(Vec3* dst) const;
    /// True when the boxes overlap on all three axes; touching faces count.
    bool intersects(const AABB& aabb) const;
    /// True when point lies inside or on a face.
    bool containsPoint(const Vec3& point) const;
    /// Grows to enclose box as well.
    void merge(const AABB& box);
    /// Grows to enclose num points; num ≤ 0 changes nothing.
    void expandToPoints(const Vec3* points, int num);
    /// Becomes the box around its eight corners transformed by mat as points.
    void transform(const Mat4& mat);
};

} // namespace ax
