#include "components/AirSupportComponentFactory.h"
#include "components/BehaviourTreeComponentFactory.h"
#include "components/BuffComponentFactory.h"
#include "components/ComponentFactoryGroups.h"
#include "components/ElectronicWarfareComponentFactory.h"
#include "components/EmittersComponentFactory.h"
#include "components/ModelDrawComponentFactory.h"
#include "components/MorphableComponentFactory.h"
#include "components/ObstructionComponentFactory.h"
#include "components/RemnantComponentFactory.h"
#include "components/ScriptComponentFactory.h"
#include "components/SelectableComponentFactory.h"
#include "components/SoundComponentFactory.h"
#include "components/StaticDrawComponentFactory.h"
#include "components/SymbolDrawComponentFactory.h"
#include "staticmodel/Mod.h"

namespace components {

void addPresentationFactories(const ComponentFactoryDeps& deps, FactoryList& out)
{
    out.push_back(std::make_unique<ModelDrawComponentFactory>(deps.modelSpecs, deps.modelResources));
    out.push_back(std::make_unique<BehaviourTreeComponentFactory>(deps.behaviourTrees));
    out.push_back(std::make_unique<ObstructionComponentFactory>(
        deps.mod != nullptr ? &deps.mod->interpenetrationTypes() : nullptr));
    out.push_back(std::make_unique<ScriptComponentFactory>());
    out.push_back(std::make_unique<SelectableComponentFactory>());
    out.push_back(std::make_unique<StaticDrawComponentFactory>());
    out.push_back(std::make_unique<MorphableComponentFactory>());
    out.push_back(std::make_unique<EmittersComponentFactory>());
    out.push_back(std::make_unique<SoundComponentFactory>());
    out.push_back(std::make_unique<RemnantComponentFactory>());
    out.push_back(std::make_unique<BuffComponentFactory>());
    out.push_back(std::make_unique<AirSupportComponentFactory>());
    out.push_back(std::make_unique<SymbolDrawComponentFactory>());
    out.push_back(std::make_unique<ElectronicWarfareComponentFactory>());
}

} // namespace components
