#pragma once

#include <cstdint>

namespace ax {

struct Color3B;
struct Color4B;

/// A float colour with opacity, nominally 0..1 per channel. Default all zero.
struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const Color4F WHITE;
    static const Color4F BLACK;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    /// Each channel byte / 255.
    explicit Color4F(const Color4B& color);
    /// r, g, b each byte / 255; alpha given.
    Color4F(const Color3B& color, float alpha);

    /// A float channel as a byte: int(value · 255), truncated toward zero, then clamped to
    /// 0..255 (so 0.999 gives 254, 1.5 gives 255, a negative value or NaN gives 0).
    static std::uint8_t channelToByte(float value);

    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }
    /// For some channel the float differs (exactly) from byte / 255.
    bool operator!=(const Color4B& o) const;
};

inline constexpr Color4F Color4F::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color4F Color4F::BLACK{0.0f, 0.0f, 0.0f, 1.0f};

} // namespace ax
