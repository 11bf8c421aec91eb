#pragma once

namespace ax {

class Mat4;
class Vec3;

/// A rotation quaternion: vector part (x, y, z), scalar part w. Default identity (0, 0, 0, 1).
class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    /// The identity quaternion.
    constexpr Quaternion() = default;
    /// From the four components.
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    /// The rotation by angle radians about axis (see createFromAxisAngle).
    Quaternion(const Vec3& axis, float angle);

    /// A shared identity quaternion (0, 0, 0, 1).
    static const Quaternion& identity();
    /// dst = the rotation by angle radians about a normalised copy of axis.
    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);
    /// dst = the rotation part of m (as Mat4::getRotation).
    static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);
    /// dst = (1 − t)·q1 + t·q2 per component; the ends are returned exactly, nothing is normalised.
    static void lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);

    /// Stores the four components.
    void set(float xx, float yy, float zz, float ww);
    /// True when all four components are 0.
    bool isZero() const;
    /// this = this·q.
    void multiply(const Quaternion& q);
    /// Inverts in place; false (unchanged) when the squared length is below 1e-6.
    bool inverse();
    /// Scales to length 1 in place; unchanged when already of length 1 or nearly zero.
    void normalize();

    constexpr bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    constexpr bool operator!=(const Quaternion& q) const { return !(*this == q); }
};

} // namespace ax
