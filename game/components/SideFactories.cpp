/*
 * Appends one new factory for each component type of this group to the caller's list, handing over
 * ownership and leaving earlier entries in front. Three of them depend on outside services: the
 * side factory takes the side specifications and the active challenge, the allegiance factory the
 * specifications, the turn counter factory the challenge. SideComponentFactory keeps plain
 * pointers to both, so these objects must outlive it.
 */
#include "components/AIComponentFactory.h"
#include "components/AllegianceComponentFactory.h"
#include "components/ComponentFactoryGroups.h"
#include "components/ControlPointComponentFactory.h"
#include "components/CoreForceComponentFactory.h"
#include "components/DeploymentComponentFactory.h"
#include "components/ObjectiveComponentFactory.h"
#include "components/ScenarioPointsComponentFactory.h"
#include "components/SideComponentFactory.h"
#include "components/TurnCounterComponentFactory.h"
#include "components/VictoryPointsComponentFactory.h"

namespace components {

void addSideFactories(const ComponentFactoryDeps& deps, FactoryList& out)
{
    out.push_back(std::make_unique<SideComponentFactory>(deps.sideSpecs, deps.activeChallenge));
    out.push_back(std::make_unique<AllegianceComponentFactory>(deps.sideSpecs));
    out.push_back(std::make_unique<TurnCounterComponentFactory>(deps.activeChallenge));
    out.push_back(std::make_unique<ObjectiveComponentFactory>());
    out.push_back(std::make_unique<VictoryPointsComponentFactory>());
    out.push_back(std::make_unique<ControlPointComponentFactory>());
    out.push_back(std::make_unique<AIComponentFactory>());
    out.push_back(std::make_unique<CoreForceComponentFactory>());
    out.push_back(std::make_unique<ScenarioPointsComponentFactory>());
    out.push_back(std::make_unique<DeploymentComponentFactory>());
}

} // namespace components
