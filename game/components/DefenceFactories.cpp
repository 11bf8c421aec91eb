#include "components/AncientDefenceComponentFactory.h"
#include "components/ComponentFactoryGroups.h"
#include "components/CoverComponentFactory.h"
#include "components/HitPointsComponentFactory.h"
#include "components/InventoryComponentFactory.h"
#include "components/MoralePointsComponentFactory.h"
#include "components/NapoleonicDefenceComponentFactory.h"
#include "components/QualityComponentFactory.h"
#include "components/SpaceDefenceComponentFactory.h"
#include "components/TankDefenceComponentFactory.h"
#include "components/VisionComponentFactory.h"

namespace components {

void addDefenceFactories(const ComponentFactoryDeps&, FactoryList& out)
{
    out.push_back(std::make_unique<HitPointsComponentFactory>());
    out.push_back(std::make_unique<VisionComponentFactory>());
    out.push_back(std::make_unique<TankDefenceComponentFactory>());
    out.push_back(std::make_unique<QualityComponentFactory>());
    out.push_back(std::make_unique<CoverComponentFactory>());
    out.push_back(std::make_unique<NapoleonicDefenceComponentFactory>());
    out.push_back(std::make_unique<SpaceDefenceComponentFactory>());
    out.push_back(std::make_unique<MoralePointsComponentFactory>());
    out.push_back(std::make_unique<InventoryComponentFactory>());
    out.push_back(std::make_unique<AncientDefenceComponentFactory>());
}

} // namespace components
