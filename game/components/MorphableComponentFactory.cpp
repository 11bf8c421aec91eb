/*
 * Accepts a Morphable value that has been read only once its blueprint is set.
 */
#include "components/MorphableComponentFactory.h"

namespace components {

bool MorphableComponentFactory::finish(MorphableComponent& component)
{
    if (component.blueprint != nullptr)
        return true;
    reportError("Missing blueprint");
    return false;
}

} // namespace components
