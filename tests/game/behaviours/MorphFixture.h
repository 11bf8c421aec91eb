// The morph tests' blueprints (tests/data/behaviours/data/blueprints/) with the rule queries that
// read a unit's other forms over them (the battle's own queries know only the sample mod's), a
// spawner for the parts a new form needs, and the replay system's pre-morph record.
#pragma once

#include "game/logic/RulesFixture.h"

#include "behaviours/SystemServices.h"
#include "components/BlueprintManager.h"
#include "components/ComponentFactoryDeps.h"
#include "components/ComponentFactorySet.h"
#include "logic/EntityInfo.h"
#include "logic/Spawner.h"
#include "staticmodel/FormationLayoutManager.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vdl::test {

inline std::string behaviourTestData()
{
    const char* root = std::getenv("VANDREL_TEST_DATA");
    return std::string(root != nullptr ? root : "tests/data/") + "behaviours/";
}

struct TestForms {
    explicit TestForms(RulesBattle& battle)
        : blueprints(battle.entityFactory, behaviourTestData())
        , info(battle.entities, nullptr, battle.combat, battle.positions, battle.mod(), blueprints, battle.events,
              battle.vision)
        , spawner(battle.entities, blueprints, battle.events, battle.positions, battle.moves, battle.combat, battle.mod())
    {
        components::ComponentFactoryDeps deps;
        deps.mod = &battle.mod();
        deps.formationLayouts = &layouts;
        factories = std::make_unique<components::ComponentFactorySet>(deps);
        factories->registerWith(battle.entityFactory);
        info.setWorld(battle.world.get());
        spawner.setWorld(battle.world.get());
    }

    // Gives `id` every component of the form and the parts its slots name.
    const components::Blueprint& make(state::EntityManager& entities, state::EntityID id, const std::string& form)
    {
        const components::Blueprint* blueprint = blueprints.findBlueprint(form);
        for (uint32_t index = 0; index < components::kComponentTypeCount; ++index) {
            const auto type = static_cast<components::ComponentType>(index);
            if (const components::Component* templ = blueprint->component(type); templ != nullptr) {
                if (entities.getComponent(id, type) != nullptr)
                    entities.removeComponent(id, type);
                entities.addComponent(templ->clone(), id);
            }
        }
        entities.setBlueprint(id, blueprint);
        spawner.spawnChildren(id, state::SpawnType::Morph, blueprint);
        return *blueprint;
    }

    staticmodel::FormationLayoutManager layouts;
    std::unique_ptr<components::ComponentFactorySet> factories;
    components::BlueprintManager blueprints;
    logic::EntityInfo info;
    state::Spawner spawner;
};

} // namespace vdl::test
