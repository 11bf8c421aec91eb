#include "components/VictoryPointsComponentFactory.h"

namespace components {

bool VictoryPointsComponentFactory::readBare(double value)
{
    // The bare number is the "v" key's value, and takes that key's numbers only.
    if (!takesNumber(value, "v"))
        return false;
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
