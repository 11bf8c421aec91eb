// A small battle for the behaviour tests: the world and entity store of the rule tests, an event
// manager that records what was fired, the request tables, and a context built over them.
#pragma once

#include "game/logic/BattleFixture.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/RequestTables.h"
#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "logic/QueryServices.h"
#include "support/NodeServiceStandIns.h"
#include "support/SystemStandIns.h"
#include "components/BehaviourTreeComponent.h"
#include "gamerules/Die.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vdl::test {

struct BehaviourBattle : Battle, AbsentSystems {
    explicit BehaviourBattle(int cols = 6, int rows = 6, const std::map<int, std::string>& special = {})
        : Battle(cols, rows, special)
    {
        positions.attachWorld(*world);
        rules.scenarioLoaded(*world);
        context.world = world.get();
        events.addGlobalListener([this](const scripting::EventData& event) { fired.push_back(event); });
    }

    // The ids of the events fired so far, in order.
    std::vector<scripting::EventTypeId> firedIds() const
    {
        std::vector<scripting::EventTypeId> ids;
        for (const auto& event : fired)
            ids.push_back(event.id());
        return ids;
    }
    size_t countFired(scripting::EventTypeId id) const
    {
        size_t count = 0;
        for (const auto& event : fired)
            count += event.id() == id ? 1 : 0;
        return count;
    }

    // A tree built from JSON text with this battle's services.
    std::unique_ptr<behaviours::BehaviourTree> tree(const std::string& json, const std::string& name = "test")
    {
        rapidjson::Document document;
        document.Parse(json.c_str());
        return library().buildTree(document, name);
    }
    behaviours::BehaviourTreeLibrary& library()
    {
        if (!m_library)
            m_library = std::make_unique<behaviours::BehaviourTreeLibrary>(services());
        return *m_library;
    }

    // Gives the entity a behaviour-tree component on `tree` and returns it.
    components::BehaviourTreeComponent& treeFor(state::EntityID id, const behaviours::BehaviourTree* tree)
    {
        auto& component = add<components::BehaviourTreeComponent>(id);
        component.tree = tree;
        return component;
    }
    behaviours::NodeResult tick(const behaviours::BehaviourTree& tree, state::EntityID id, float dt = 1.0f / 6.0f)
    {
        auto* component = entities.getComponent<components::BehaviourTreeComponent>(id);
        return tree.getRoot()->tick(*component, context, id, dt);
    }

    scripting::EventManager events;
    gamerules::Die die;
    behaviours::RequestTables requests;
    // The query services as the game builds them; the systems' services answer as absent systems
    // until a test hands its own (AbsentSystems).
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints{entityFactory};
    logic::QueryServices rules{entities, positions, blueprints, worlds.modFixture.mod, events, nullptr};
    NodeServiceStandIns nodeServices{worlds.modFixture.mod, die, blueprints, entities, events, rules};
    const behaviours::NodeServices& services() const { return nodeServices.services(); }
    behaviours::BehaviourContext context =
        contextOver(entities, positions, rules.entityInfo, rules.combat, rules.moves, events, requests);
    std::vector<scripting::EventData> fired;

private:
    std::unique_ptr<behaviours::BehaviourTreeLibrary> m_library;
};

} // namespace vdl::test
