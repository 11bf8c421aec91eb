#include "base/Frustum.h"

#include <cmath>

namespace ax {

namespace frustum_cpp {

// Row r of a column-major matrix (element 4c + r).
float element(const Mat4& m, int row, int column) { return m.m[column * 4 + row]; }

Plane planeFrom(float a, float b, float c, float d) {
    const float length = std::sqrt(a * a + b * b + c * c);
    if (length == 0.0f) {
        return Plane(Vec3(0.0f, 0.0f, 1.0f), 0.0f);
    }
    return Plane(Vec3(a / length, b / length, c / length), d / length);
}

}  // namespace frustum_cpp

void Frustum::initFrustum(const Mat4& viewProjection) {
    using frustum_cpp::element;
    auto combine = [&](int row, float sign) {
        // Row 3 ± the row: the clip-space inequality -w <= x <= w (and its kin) as a plane.
        return frustum_cpp::planeFrom(element(viewProjection, 3, 0) + sign * element(viewProjection, row, 0),
                                      element(viewProjection, 3, 1) + sign * element(viewProjection, row, 1),
                                      element(viewProjection, 3, 2) + sign * element(viewProjection, row, 2),
                                      element(viewProjection, 3, 3) + sign * element(viewProjection, row, 3));
    };
    _planes[LEFT] = combine(0, 1.0f);
    _planes[RIGHT] = combine(0, -1.0f);
    _planes[BOTTOM] = combine(1, 1.0f);
    _planes[TOP] = combine(1, -1.0f);
    // Depth runs from 0 to 1: near is z >= 0, far is z <= w.
    _planes[NEAR] = frustum_cpp::planeFrom(element(viewProjection, 2, 0), element(viewProjection, 2, 1),
                                           element(viewProjection, 2, 2), element(viewProjection, 2, 3));
    _planes[FAR] = combine(2, -1.0f);
    _initialized = true;
}

bool Frustum::isOutOfFrustum(const AABB& box) const {
    if (!_initialized || box._min.x > box._max.x || box._min.y > box._max.y || box._min.z > box._max.z) {
        return false;
    }
    for (const Plane& plane : _planes) {
        // The corner farthest along the normal: if even it is behind, the whole box is.
        const Vec3 corner(plane.normal.x >= 0.0f ? box._max.x : box._min.x,
                          plane.normal.y >= 0.0f ? box._max.y : box._min.y,
                          plane.normal.z >= 0.0f ? box._max.z : box._min.z);
        if (plane.distanceTo(corner) < 0.0f) {
            return true;
        }
    }
    return false;
}

}  // namespace ax
