#include "base/Color4F.h"

#include "base/Color3B.h"
#include "base/Color4B.h"

namespace ax {

Color4F::Color4F(const Color4B& color)
    : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f)
{
}

Color4F::Color4F(const Color3B& color, float alpha)
    : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(alpha)
{
}

std::uint8_t Color4F::channelToByte(float value)
{
    // Clamped rather than wrapped: an over-bright channel must not turn dark, nor spill into its
    // neighbours when packed.
    const float product = value * 255.0f;
    if (!(product > 0.0f))
        return 0;
    if (product >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(static_cast<int>(product));
}

bool Color4F::operator!=(const Color4B& o) const
{
    return r != o.r / 255.0f || g != o.g / 255.0f || b != o.b / 255.0f || a != o.a / 255.0f;
}

} // namespace ax
