#pragma once

#include "base/Color3B.h"

#include <cstdint>

namespace ax {

struct Color4F;

/// A byte colour with opacity: r, g, b, a in 0..255, four consecutive bytes. Default all zero.
struct Color4B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    static const Color4B WHITE;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t rr, std::uint8_t gg, std::uint8_t bb, std::uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    /// r, g, b copied from color, alpha given.
    constexpr Color4B(const Color3B& color, std::uint8_t aa) : r(color.r), g(color.g), b(color.b), a(aa) {}
    /// Each channel from its float channel (Color4F::channelToByte).
    explicit Color4B(const Color4F& color);

    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    /// Any of the four bytes differs.
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    /// For some channel int(float · 255) differs from the byte, compared as integers without wrapping.
    bool operator!=(const Color4F& o) const;
};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};

} // namespace ax
