/*
 * Accepts a bare number in place of the keyed object: inside an object numbers go to the keyed
 * reader, outside one they become the unit's value. A bare 25 reaches onUint, is widened to 25.0
 * and stored by readBare, which completes the component at once.
 */
#include "components/VictoryPointsComponentFactory.h"

#include "utils/FieldRange.h"

#include <fmt/format.h>

namespace components {

bool VictoryPointsComponentFactory::readBare(double value)
{
    // The bare number is the unit's value "v", and holds what "v" holds.
    constexpr vdl::utils::FieldRange range = vdl::utils::ranges::kUnitPoints;
    // Tested as a double before begin(), so a refused number starts no component and only values
    // in range are narrowed to float.
    if (!range.holds(value)) {
        reportError(fmt::format("Number {} is out of range for 'v' {}", value, range.text()));
        return false;
    }
    begin().value = static_cast<float>(value);
    return complete(true);
}

bool VictoryPointsComponentFactory::onUint(uint32_t value)
{
    return inObject() ? KeyedFactory::onUint(value) : readBare(static_cast<double>(value));
}

bool VictoryPointsComponentFactory::onDouble(double value)
{
    return inObject() ? KeyedFactory::onDouble(value) : readBare(value);
}

} // namespace components
