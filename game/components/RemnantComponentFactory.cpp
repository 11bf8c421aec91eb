/*
 * Turns a bare double into a finished remnant, leaving doubles inside the object to the keyed
 * reader.
 */
#include "components/RemnantComponentFactory.h"

namespace components {

bool RemnantComponentFactory::onDouble(double value)
{
    if (inObject())
        return KeyedFactory::onDouble(value);
    begin().countdown = static_cast<float>(value);
    return complete(true);
}

} // namespace components
