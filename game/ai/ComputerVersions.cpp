/*
 * Holds one process-wide list of flags, empty until the setter replaces it whole, and answers
 * queries from it; positions past its end read as false.
 */
#include "ai/ComputerVersions.h"

#include <utility>

namespace ai {

namespace {

std::vector<bool>& earlierSides()
{
    static std::vector<bool> sides;
    return sides;
}

} // namespace

void setEarlierApproachSides(std::vector<bool> earlier)
{
    earlierSides() = std::move(earlier);
}

bool playsEarlierApproach(std::size_t sidePosition)
{
    const std::vector<bool>& sides = earlierSides();
    if (sides.size() == 1) {
        return sides.front();
    }
    return sidePosition < sides.size() && sides[sidePosition];
}

} // namespace ai
