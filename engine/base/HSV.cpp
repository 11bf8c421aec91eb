// RGB <-> HSV. The hue steps that the particle systems rely on to give the same colours
// everywhere are done in double precision exactly where noted; the rest is single precision.
#include "base/HSV.h"

#include "base/Color4F.h"

#include <cmath>

namespace ax {

HSV::HSV(const Color4F& color)
{
    const float r = color.r, g = color.g, b = color.b;
    const float hi = (r < g) ? g : r;
    const float max = (hi < b) ? b : hi;
    const float lo = (r > g) ? g : r;
    const float min = (lo > b) ? b : lo;
    const float delta = max - min;
    a = color.a;
    // Written as a negated test so that a NaN delta also ends here; greys have no hue, and
    // dividing by delta would fail.
    if (!(delta > 0.0f)) {
        h = 0.0f;
        s = 0.0f;
        v = max;
        return;
    }
    // With red largest the hue lies around 0 and may come out negative: (1, 0, 0.5) gives -0.5 *
    // 60 = -30, which the last step turns into 330.
    if (max == r)
        h = static_cast<float>(std::fmod(static_cast<double>((g - b) / delta), 6.0) * 60.0);
    else if (max == g)
        h = ((b - r) / delta + 2.0f) * 60.0f;
    else
        h = ((r - g) / delta + 4.0f) * 60.0f;
    s = max > 0.0f ? delta / max : 0.0f;
    v = max;
    if (h < 0.0f)
        h += 360.0f;
}

Color4F HSV::toColor4F() const
{
    // remainder gives -180 to 180, so adding 360 keeps the hue positive: 300 becomes -60, then 300
    // again, and 30 becomes 390, which the fmod below brings to sector 0.5.
    const float hue = static_cast<float>(std::remainder(std::fabs(static_cast<double>(h)), 360.0)) + 360.0f;
    const float sector = static_cast<float>(std::fmod(static_cast<double>(hue) / 60.0, 6.0));
    const float chroma = v * s;
    // The second strongest channel rises and falls across each pair of sectors: sector 0.5 gives
    // half the chroma, sector 1 all of it.
    const float x = static_cast<float>((1.0 - std::fabs(std::fmod(static_cast<double>(sector), 2.0) - 1.0)) * chroma);
    const float m = v - chroma;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    if (sector >= 0.0f && sector < 1.0f) {
        r = chroma; g = x;
    } else if (sector >= 1.0f && sector < 2.0f) {
        r = x; g = chroma;
    } else if (sector >= 2.0f && sector < 3.0f) {
        g = chroma; b = x;
    } else if (sector >= 3.0f && sector < 4.0f) {
        g = x; b = chroma;
    } else if (sector >= 4.0f && sector < 5.0f) {
        r = x; b = chroma;
    } else if (sector >= 5.0f && sector < 6.0f) {
        r = chroma; b = x;
    }
    return {r + m, g + m, b + m, a};
}

std::uint32_t HSV::toColor4B() const
{
    const Color4F c = toColor4F();
    // Widening before the shift keeps an alpha of 128 or more out of a signed int's sign bit.
    return static_cast<std::uint32_t>(Color4F::channelToByte(c.r)) |
           static_cast<std::uint32_t>(Color4F::channelToByte(c.g)) << 8 |
           static_cast<std::uint32_t>(Color4F::channelToByte(c.b)) << 16 |
           static_cast<std::uint32_t>(Color4F::channelToByte(c.a)) << 24;
}

} // namespace ax
