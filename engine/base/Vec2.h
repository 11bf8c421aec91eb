#pragma once

namespace ax {

/// A point or direction in 2D: two floats, a plain copyable value. Default (0, 0).
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    static const Vec2 ZERO;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    /// Stores both components.
    void set(float xx, float yy) { x = xx; y = yy; }

    /// x·v.x + y·v.y.
    float dot(const Vec2& v) const;
    /// sqrt(x² + y²).
    float length() const;
    /// x² + y².
    float lengthSquared() const { return x * x + y * y; }
    /// Euclidean distance to v.
    float distance(const Vec2& v) const;
    /// Scales to length 1 in place; a zero vector, or one already of squared length 1, stays as it is.
    void normalize();
    /// A copy normalised by the rule of normalize().
    Vec2 getNormalized() const;
    /// dst = a + b.
    static void add(const Vec2& a, const Vec2& b, Vec2* dst);
    /// dst = a − b.
    static void subtract(const Vec2& a, const Vec2& b, Vec2* dst);
    /// True when both components differ by strictly less than FLT_EPSILON.
    bool equals(const Vec2& v) const;
    /// True when both components of b lie within ±variance of this, ends included.
    bool fuzzyEquals(const Vec2& b, float variance) const;
    /// This point rotated about pivot by angle radians, counter-clockwise.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    constexpr Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    constexpr Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }
    Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    /// Exact comparison of both components.
    constexpr bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vec2& v) const { return !(*this == v); }
};

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};

constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

} // namespace ax
