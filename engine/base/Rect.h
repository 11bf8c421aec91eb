#pragma once

#include "base/Size.h"
#include "base/Vec2.h"

namespace ax {

/// An axis-aligned rectangle: x from origin.x to origin.x + size.width, y likewise. Negative
/// sizes are kept as given. Default all zero.
class Rect {
public:
    Vec2 origin;
    Size size;

    static const Rect ZERO;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}
    constexpr Rect(const Rect& other) = default;
    Rect& operator=(const Rect& other) = default;

    /// Stores origin (x, y) and size (width, height).
    void setRect(float x, float y, float width, float height);

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }

    /// Origins and sizes equal within FLT_EPSILON per value.
    bool equals(const Rect& rect) const;
    /// True when p lies inside or on an edge.
    bool containsPoint(const Vec2& p) const;

    /// Exact comparison.
    constexpr bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator!=(const Rect& r) const { return !(*this == r); }
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace ax
