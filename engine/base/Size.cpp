/*
 * Compares sizes within a tolerance, so tiny rounding differences still count as equal.
 */
#include "base/Size.h"

#include "base/MathUtil.h"

#include <cmath>

namespace ax {

bool Size::equals(const Size& s) const
{
    return std::fabs(width - s.width) < MathUtil::FLOAT_EPSILON && std::fabs(height - s.height) < MathUtil::FLOAT_EPSILON;
}

} // namespace ax
