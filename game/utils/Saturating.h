// Counters that stop at their type's limits instead of wrapping, and float-to-integer conversions
// defined for every input. The rules add numbers from scenarios, saved games and scripts that are
// each in range but may not be in range together.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vdl::utils {

// a + b, held at the limits of int32.
constexpr int32_t saturatingAdd(int32_t a, int64_t b)
{
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    // Clamping b first keeps the sum itself within int64.
    const int64_t sum = int64_t{a} + std::clamp(b, 2 * kLow, 2 * kHigh);
    return static_cast<int32_t>(std::clamp(sum, kLow, kHigh));
}

// The whole part of `value` (towards zero), held at the limits of int32; NaN gives 0.
inline int32_t truncatedToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

// `value` held within [low, high] and converted; NaN gives low.
inline int32_t clampedToInt32(double value, int32_t low, int32_t high)
{
    if (std::isnan(value))
        return low;
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

} // namespace vdl::utils
