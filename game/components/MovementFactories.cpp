/*
 * Appends one factory for each of twelve component types to the caller's list, which then owns
 * them. What a factory needs for looking things up comes from `deps`: the mod, the three movement
 * rules and the weapon specs. Factories without constructor arguments depend on nothing there.
 */
#include "components/ActionPointsComponentFactory.h"
#include "components/BridgeComponentFactory.h"
#include "components/CameraComponentFactory.h"
#include "components/CloseWeaponComponentFactory.h"
#include "components/ComponentFactoryGroups.h"
#include "components/FacingComponentFactory.h"
#include "components/MobilityComponentFactory.h"
#include "components/MoveComponentFactory.h"
#include "components/PlanComponentFactory.h"
#include "components/PositionComponentFactory.h"
#include "components/ProjectileComponentFactory.h"
#include "components/RangedWeaponComponentFactory.h"
#include "components/SightBlockComponentFactory.h"

namespace components {

void addMovementFactories(const ComponentFactoryDeps& deps, FactoryList& out)
{
    out.push_back(std::make_unique<PositionComponentFactory>());
    out.push_back(std::make_unique<FacingComponentFactory>());
    // The factory keeps this plain pointer and asks it for the ground scale on each conversion, so
    // the mod must outlive the factory.
    out.push_back(std::make_unique<MoveComponentFactory>(deps.mod));
    // Mobility components hold plain pointers to these three rules, so the rules must outlive
    // them.
    out.push_back(std::make_unique<MobilityComponentFactory>(deps.landMovement, deps.airMovement, deps.seaMovement));
    out.push_back(std::make_unique<RangedWeaponComponentFactory>(deps.weaponSpecs, deps.mod));
    out.push_back(std::make_unique<CloseWeaponComponentFactory>(deps.weaponSpecs));
    out.push_back(std::make_unique<ProjectileComponentFactory>(deps.weaponSpecs));
    out.push_back(std::make_unique<SightBlockComponentFactory>());
    out.push_back(std::make_unique<CameraComponentFactory>());
    out.push_back(std::make_unique<BridgeComponentFactory>());
    out.push_back(std::make_unique<ActionPointsComponentFactory>());
    out.push_back(std::make_unique<PlanComponentFactory>());
}

} // namespace components
