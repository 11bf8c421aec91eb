/*
 * Lets the keyed reader see an object's start only outside an object and its end only inside one;
 * otherwise the event is reported and refused.
 */
#include "components/CoreForceComponentFactory.h"

namespace components {

bool CoreForceComponentFactory::onStartObject()
{
    if (!inObject())
        return KeyedFactory::onStartObject();
    reportError("Did not expect StartObject; already in object");
    return false;
}

bool CoreForceComponentFactory::onEndObject(uint32_t memberCount)
{
    if (inObject())
        return KeyedFactory::onEndObject(memberCount);
    reportError("Did not expect EndObject; not in object");
    return false;
}

bool CoreForceComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    // Returning true drops the text and lets the read go on.
    return inObject() ? KeyedFactory::onString(chars, length, copy) : true;
}

} // namespace components
