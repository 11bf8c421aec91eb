/*
 * Adds no factories: the list passed in comes back unchanged.
 */
#include "components/ComponentFactoryGroups.h"

namespace components {

void addPresentationFactories(const ComponentFactoryDeps& deps, FactoryList& out)
{
}

} // namespace components
