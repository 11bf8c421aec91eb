// The odds of a six-sided roll whose low faces may be rolled again: for each re-roll pattern,
// the chance that the roll that stands shows each face. Built once per pattern and kept for the
// life of the process (at most 64 patterns; the rules use the seven runs of lowest faces).
#pragma once

#include "gamerules/Forward.h"

#include <array>
#include <cstdint>

namespace combat {

struct RerollDistribution {
    std::array<bool, 6> rerollable{};  // entry f - 1: a first roll of face f is rolled again
    std::array<float, 6> finalFace{};  // entry f - 1: chance that the standing roll shows face f

    // The cached distribution of `pattern` (main thread only).
    static const RerollDistribution& forPattern(const std::array<bool, 6>& pattern);
    // The pattern that re-rolls faces 1 to `lowestFaces`.
    static const RerollDistribution& forLowestFaces(int32_t lowestFaces);
    // The chance to reach `threshold`: up to 6 a single roll; 7 needs a six and then a five or six,
    // 8 two sixes; beyond, nothing.
    static float chanceAtLeast(const RerollDistribution& distribution, int32_t threshold);
};

// One roll under a pattern, with its die draws: (first roll, or 0 when nothing was re-rolled;
// the roll that stands). A low first roll (3 or less) keeps the better of the two; from 4 up the
// second roll stands even when lower.
struct RerolledRoll {
    int32_t first = 0;
    int32_t final = 0;
};
RerolledRoll rollWithReroll(const RerollDistribution& distribution, gamerules::Die& die);

} // namespace combat
