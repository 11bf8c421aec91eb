#pragma once

namespace ax {

/// A point or direction in 3D: three floats, a plain copyable value. Default (0, 0, 0).
class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const Vec3 ZERO;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    /// Stores the three components.
    void set(float xx, float yy, float zz) { x = xx; y = yy; z = zz; }

    /// x·v.x + y·v.y + z·v.z.
    float dot(const Vec3& v) const;
    /// a·b, the same as a.dot(b).
    static float dot(const Vec3& a, const Vec3& b);
    /// dst = a × b.
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst);
    /// sqrt(x² + y² + z²).
    float length() const;
    /// Euclidean distance to v.
    float distance(const Vec3& v) const;
    /// Scales to length 1 in place; a zero vector, or one already of squared length 1, stays as it is.
    void normalize();
    /// A copy normalised by the rule of normalize().
    Vec3 getNormalized() const;
    /// dst = a − b.
    static void subtract(const Vec3& a, const Vec3& b, Vec3* dst);

    constexpr Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vec3& operator-=(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    /// Exact comparison of all components.
    constexpr bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vec3& v) const { return !(*this == v); }
};

inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

} // namespace ax
