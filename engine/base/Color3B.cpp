/*
 * Converts through Color4F's clamping cast, so 0.5 becomes 127 and 1.5 becomes 255.
 */
#include "base/Color3B.h"

#include "base/Color4F.h"

namespace ax {

Color3B::Color3B(const Color4F& color)
    : r(Color4F::channelToByte(color.r)), g(Color4F::channelToByte(color.g)), b(Color4F::channelToByte(color.b))
{
}

} // namespace ax
