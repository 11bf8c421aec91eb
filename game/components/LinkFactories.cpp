/*
 * Appends the child link and parent link factories to the caller's list, which then owns them;
 * entries already there stay in front.
 */
#include "components/ChildLinksComponentFactory.h"
#include "components/ComponentFactoryGroups.h"
#include "components/ParentLinkComponentFactory.h"

namespace components {

void addLinkFactories(const ComponentFactoryDeps& deps, FactoryList& out)
{
    out.push_back(std::make_unique<ChildLinksComponentFactory>(deps.formationLayouts, deps.transporterSpecs));
    out.push_back(std::make_unique<ParentLinkComponentFactory>());
}

} // namespace components
