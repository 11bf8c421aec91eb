/*
 * Sets and clamps the four-float value in place.
 */
#include "base/Vec4.h"

namespace ax {

void Vec4::set(float xx, float yy, float zz, float ww)
{
    x = xx;
    y = yy;
    z = zz;
    w = ww;
}

void Vec4::clamp(const Vec4& min, const Vec4& max)
{
    float* const v[4] = {&x, &y, &z, &w};
    const float lo[4] = {min.x, min.y, min.z, min.w};
    const float hi[4] = {max.x, max.y, max.z, max.w};
    for (int i = 0; i < 4; ++i) {
        // The upper test sees the raised value: 1 with min 5 and max 3 becomes 5, then 3.
        if (*v[i] < lo[i])
            *v[i] = lo[i];
        if (*v[i] > hi[i])
            *v[i] = hi[i];
    }
}

} // namespace ax
