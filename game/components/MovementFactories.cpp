#include "components/ComponentFactoryGroups.h"

namespace components {

void addMovementFactories(const ComponentFactoryDeps& deps, FactoryList& out)
{
}

} // namespace components
