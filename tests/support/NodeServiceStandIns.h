// The tree library's long-lived services for tests, benchmarks and fuzz targets that build nodes
// without a game. The caller gives its mod, die, blueprints, store and rule services; the rest
// answer as a game without them would: no computer or network sides, a battle log that keeps
// nothing, zero leadership-test modifiers, a spawner over the caller's store, weapon
// specifications read from the data folder on demand. Includes no test framework.
#pragma once

#include "behaviours/NodeServices.h"
#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "core/PlayerRoster.h"
#include "gamerules/BattleLogSink.h"
#include "gamerules/Die.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "logic/Spawner.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/MoraleModifierTable.h"
#include "staticmodel/WeaponSpecManager.h"

#include <optional>

namespace vdl::test {

struct NodeServiceStandIns {
    NodeServiceStandIns(const staticmodel::Mod& mod, gamerules::Die& die, components::BlueprintManager& blueprints,
        state::EntityManager& entities, logic::PositionInfo& positions, scripting::EventManager& events,
        const logic::EntityInfo& entityInfo, const logic::CombatInfo& combat, logic::MoveInfo& moves)
        : spawner(entities, blueprints, events, positions, moves, combat, mod)
        , m_given{&blueprints, &mod, &weapons, &spawner, &die, &battleLog, &players, &morale, &entityInfo, &positions, &moves}
    {
        rebuild();
    }
    NodeServiceStandIns(const staticmodel::Mod& mod, gamerules::Die& die, components::BlueprintManager& blueprints,
        state::EntityManager& entities, scripting::EventManager& events, logic::QueryServices& rules)
        : NodeServiceStandIns(
              mod, die, blueprints, entities, rules.positions, events, rules.entityInfo, rules.combat, rules.moves)
    {
    }

    const behaviours::NodeServices& services() const { return *m_services; }

    // Hands the test's own service to the nodes built from here on; nodes built before keep the one
    // they were built with, as they keep their copy of the services.
    void use(const staticmodel::Mod& given) { m_given.mod = &given, rebuild(); }
    void use(components::BlueprintManager& given) { m_given.blueprints = &given, rebuild(); }
    void use(state::Spawner& given) { m_given.spawner = &given, rebuild(); }
    void use(staticmodel::WeaponSpecManager& given) { m_given.weapons = &given, rebuild(); }
    void use(gamerules::BattleLogSink& given) { m_given.battleLog = &given, rebuild(); }
    void use(const core::PlayerRoster& given) { m_given.players = &given, rebuild(); }

    staticmodel::WeaponSpecManager weapons;
    gamerules::NullBattleLogSink battleLog;
    core::PlayerRoster players;
    staticmodel::MoraleModifierTable morale = staticmodel::readMoraleModifiers(nullptr);
    state::Spawner spawner;

private:
    struct Given {
        components::BlueprintManager* blueprints;
        const staticmodel::Mod* mod;
        staticmodel::WeaponSpecManager* weapons;
        state::Spawner* spawner;
        gamerules::Die* die;
        gamerules::BattleLogSink* battleLog;
        const core::PlayerRoster* players;
        const staticmodel::MoraleModifierTable* morale;
        const logic::EntityInfo* entityInfo;
        logic::PositionInfo* positions;
        logic::MoveInfo* moves;
    };
    void rebuild()
    {
        const Given& g = m_given;
        m_services.emplace(behaviours::NodeServices{*g.blueprints, *g.mod, *g.weapons, *g.spawner, *g.die, nullptr,
            *g.battleLog, *g.players, *g.morale, *g.entityInfo, *g.positions, *g.moves});
    }

    Given m_given;
    std::optional<behaviours::NodeServices> m_services;
};

// The same over an empty store of its own, for tests that only read and name trees and never tick
// them against a battle.
struct DetachedNodeServices {
    explicit DetachedNodeServices(const staticmodel::Mod& mod)
        : positions(entities, mod)
        , rules(entities, positions, blueprints, mod, events, nullptr)
        , standIns(mod, die, blueprints, entities, events, rules)
    {
    }
    const behaviours::NodeServices& services() const { return standIns.services(); }

    state::EntityFactory entityFactory;
    state::EntityManager entities;
    components::BlueprintManager blueprints{entityFactory};
    scripting::EventManager events;
    gamerules::Die die;
    logic::PositionInfo positions;
    logic::QueryServices rules;
    NodeServiceStandIns standIns;
};

} // namespace vdl::test
