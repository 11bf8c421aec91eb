/*
 * Works out the odds of a six-sided roll under a re-roll rule, and rolls dice by the same rule.
 * Both paths go through standingFace, so the odds and the dice agree on which roll stands.
 * forLowestFaces turns a count into a pattern, forPattern counts the pairs of rolls for a new
 * pattern and keeps the result, and chanceAtLeast reads the stored chances.
 */
#include "combat/RerollDistribution.h"

#include "gamerules/Die.h"

#include <memory>

namespace combat {

namespace {

// The face that stands after a first roll `first` and a second roll `second`.
int32_t standingFace(const std::array<bool, 6>& rerollable, int32_t first, int32_t second)
{
    if (!rerollable[static_cast<std::size_t>(first - 1)])
        return first;
    return first <= 3 && second < first ? first : second;
}

} // namespace

const RerollDistribution& RerollDistribution::forPattern(const std::array<bool, 6>& pattern)
{
    static std::array<std::unique_ptr<RerollDistribution>, 64> cache;
    std::size_t key = 0;
    for (std::size_t f = 0; f < 6; ++f)
        key |= pattern[f] ? std::size_t{1} << f : 0;
    std::unique_ptr<RerollDistribution>& entry = cache[key];
    if (!entry) {
        entry = std::make_unique<RerollDistribution>();
        entry->rerollable = pattern;
        std::array<int32_t, 6> counts{};
        for (int32_t first = 1; first <= 6; ++first) {
            // A first roll outside the pattern ignores the second, so it counts for six of the 36
            // pairs. With only face 1 re-rollable, a six stands 6 times by itself and once after a
            // 1: 7/36.
            for (int32_t second = 1; second <= 6; ++second)
                ++counts[static_cast<std::size_t>(standingFace(pattern, first, second) - 1)];
        }
        for (std::size_t f = 0; f < 6; ++f)
            entry->finalFace[f] = static_cast<float>(counts[f]) / 36.0f;
    }
    return *entry;
}

const RerollDistribution& RerollDistribution::forLowestFaces(int32_t lowestFaces)
{
    std::array<bool, 6> pattern{};
    for (int32_t f = 1; f <= 6; ++f)
        pattern[static_cast<std::size_t>(f - 1)] = f <= lowestFaces;
    return forPattern(pattern);
}

float RerollDistribution::chanceAtLeast(const RerollDistribution& distribution, int32_t threshold)
{
    const auto& p = distribution.finalFace;
    if (threshold <= 6) {
        float sum = 0.0f;
        for (int32_t f = threshold < 1 ? 1 : threshold; f <= 6; ++f)
            sum += p[static_cast<std::size_t>(f - 1)];
        return sum;
    }
    // Without re-rolls this is 1/6 * 2/6 = 1/18, and a threshold of 8 gives 1/36.
    if (threshold == 7)
        return p[5] * (p[4] + p[5]);
    if (threshold == 8)
        return p[5] * p[5];
    return 0.0f;
}

RerolledRoll rollWithReroll(const RerollDistribution& distribution, gamerules::Die& die)
{
    const int32_t first = die.rollD6();
    if (!distribution.rerollable[static_cast<std::size_t>(first - 1)])
        return {0, first};
    const int32_t second = die.rollD6();
    return {first, standingFace(distribution.rerollable, first, second)};
}

} // namespace combat
