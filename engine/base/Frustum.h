// ax::Plane and ax::Frustum: the planes a camera's view volume is built from. A plane keeps its
// unit normal and its distance d, so that points p with normal · p + d = 0 lie on it and points
// on the normal's side are in front of it. A frustum holds six planes (left, right, bottom, top,
// near, far) facing inwards, made from a view-projection matrix.
#pragma once

#include "base/AABB.h"
#include "base/Mat4.h"
#include "base/Vec3.h"

namespace ax {

struct Plane {
    // The plane z = 0 facing +z.
    Vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vec3& planeNormal, float planeDistance) : normal(planeNormal), distance(planeDistance) {}
    // Signed distance of the point from the plane (positive on the normal's side).
    float distanceTo(const Vec3& point) const {
        return normal.x * point.x + normal.y * point.y + normal.z * point.z + distance;
    }
};

class Frustum {
public:
    enum Side { LEFT = 0, RIGHT = 1, BOTTOM = 2, TOP = 3, NEAR = 4, FAR = 5 };

    // The planes of the volume that the view-projection maps into clip space (depth 0 to 1).
    void initFrustum(const Mat4& viewProjection);
    // True when the box lies wholly behind one of the planes; an empty box never is.
    bool isOutOfFrustum(const AABB& box) const;
    const Plane& getPlane(Side side) const { return _planes[side]; }
    bool isInitialized() const { return _initialized; }

private:
    Plane _planes[6];
    bool _initialized = false;
};

}  // namespace ax
