/*
 * Both integer events end in onInt, which completes a bare value at once and hands one inside an
 * object to the base.
 */
#include "components/VisionComponentFactory.h"

namespace components {

bool VisionComponentFactory::onInt(int32_t value)
{
    if (inObject())
        return KeyedFactory::onUint(static_cast<uint32_t>(value));
    begin().r = value;
    return complete(true);
}

bool VisionComponentFactory::onUint(uint32_t value)
{
    return onInt(static_cast<int32_t>(value));
}

} // namespace components
