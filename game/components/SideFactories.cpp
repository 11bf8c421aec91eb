#include "components/ComponentFactoryGroups.h"

namespace components {

void addSideFactories(const ComponentFactoryDeps& deps, FactoryList& out)
{
}

} // namespace components
