#pragma once

#include <cstdint>

namespace ax {

struct Color4F;

/// A colour as hue (degrees, 0..360 after conversion from RGB), saturation and value (0..1) and
/// alpha (carried through unchanged). Default all zero.
struct HSV {
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
    float a = 0.0f;

    constexpr HSV() = default;
    constexpr HSV(float hh, float ss, float vv, float aa) : h(hh), s(ss), v(vv), a(aa) {}
    /// Converts from RGB.
    explicit HSV(const Color4F& color);

    /// Converts to RGB floats; a negative hue counts by its absolute value, a NaN hue gives the grey v − v·s.
    Color4F toColor4F() const;
    /// Converts to RGB and packs the bytes (Color4F::channelToByte) as r + g·2^8 + b·2^16 + a·2^24.
    std::uint32_t toColor4B() const;
};

} // namespace ax
