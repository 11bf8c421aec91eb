/*
 * Inside the object each unsigned number overwrites the points, so the last one stays; outside it,
 * the keyed reader answers.
 */
#include "components/ScenarioPointsComponentFactory.h"

namespace components {

bool ScenarioPointsComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    return inObject() ? true : KeyedFactory::onString(chars, length, copy);
}

bool ScenarioPointsComponentFactory::onUint(uint32_t value)
{
    if (!inObject())
        return KeyedFactory::onUint(value);
    component().points = value;
    return true;
}

} // namespace components
