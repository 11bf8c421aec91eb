/*
 * Converts float colours to bytes with clamping but compares them without it, so a channel of 1.5
 * converts to 255 yet differs from 255.
 */
#include "base/Color4B.h"

#include "base/Color4F.h"

namespace ax {

namespace {
// int(channel · 255) == byte, without converting an out-of-range product (which would be undefined).
bool channelMatches(float channel, std::uint8_t byte)
{
    const float product = channel * 255.0f;
    // Written as a negation so that NaN fails too. Products between -1 and 0 truncate to 0 and
    // match byte 0.
    if (!(product > -1.0f && product < 256.0f))
        return false;
    return static_cast<int>(product) == byte;
}
} // namespace

Color4B::Color4B(const Color4F& color)
    : r(Color4F::channelToByte(color.r)), g(Color4F::channelToByte(color.g)), b(Color4F::channelToByte(color.b)),
      a(Color4F::channelToByte(color.a))
{
}

bool Color4B::operator!=(const Color4F& o) const
{
    return !channelMatches(o.r, r) || !channelMatches(o.g, g) || !channelMatches(o.b, b) || !channelMatches(o.a, a);
}

} // namespace ax
