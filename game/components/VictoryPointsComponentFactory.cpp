#include "components/VictoryPointsComponentFactory.h"

namespace components {

bool VictoryPointsComponentFactory::readBare(double value)
{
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
