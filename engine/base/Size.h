#pragma once

namespace ax {

/// A width and a height in floats; a plain copyable value. Default (0, 0).
class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    static const Size ZERO;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    /// Stores both values.
    void setSize(float w, float h) { width = w; height = h; }
    /// True when both values differ by strictly less than FLT_EPSILON.
    bool equals(const Size& s) const;

    constexpr Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
    constexpr Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
    constexpr Size operator*(float f) const { return {width * f, height * f}; }
    constexpr Size operator/(float f) const { return {width / f, height / f}; }
    /// Exact comparison of both values.
    constexpr bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    constexpr bool operator!=(const Size& s) const { return !(*this == s); }
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

} // namespace ax
