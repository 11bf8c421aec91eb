/*
 * Leaves `out` as it was passed in, whatever `deps` holds.
 */
#include "components/ComponentFactoryGroups.h"

namespace components {

void addDefenceFactories(const ComponentFactoryDeps& deps, FactoryList& out)
{
}

} // namespace components
