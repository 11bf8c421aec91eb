// The rule systems' services a behaviour context holds, answered as systems that keep nothing
// would answer them, for benchmarks that tick trees without the systems.
#pragma once

#include "behaviours/BehaviourContext.h"
#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeServices.h"
#include "behaviours/RouteSearch.h"
#include "behaviours/SystemServices.h"
#include "components/BehaviourTreeComponent.h"
#include "core/PlayerRoster.h"
#include "gamerules/BattleLogSink.h"
#include "logic/QueryServices.h"
#include "logic/Spawner.h"
#include "scripting/EventData.h"
#include "staticmodel/MoraleModifierTable.h"
#include "staticmodel/WeaponSpecManager.h"

#include <map>
#include <memory>
#include <vector>

namespace vdl::bench {

struct AbsentSystems final : behaviours::TreeSystemHooks, behaviours::ActionRecords, behaviours::AnimationTimes,
                             behaviours::RouteSearch {
    // Deferred work is dropped.
    void replaceComponent(uint32_t, std::unique_ptr<components::BehaviourTreeComponent>) override {}
    void scheduleDestroy(uint32_t, uint32_t) override {}
    void queueEvent(std::unique_ptr<scripting::EventData>) override {}
    // No turn records.
    void setLastCharge(uint32_t, const std::vector<int32_t>&) override {}
    uint32_t getLastChargedEntity() const override { return behaviours::kNoEntity; }
    const std::vector<int32_t>& getLastChargePath() const override { return noPath; }
    void setLastRotatedEntity(uint32_t) override {}
    int32_t getLastRangedWeaponGroup() const override { return 0; }
    uint32_t getPreMorphEntity() const override { return behaviours::kNoEntity; }
    const components::Blueprint* getPreMorphBlueprint() const override { return nullptr; }
    // No animations.
    float firingAnimation(uint32_t, Action, float&) const override { return 0.0f; }
    float meleeAttackTime(uint32_t) const override { return 0.0f; }
    float longestAnimation(uint32_t, Action) const override { return 0.0f; }
    float doorAnimation(uint32_t) const override { return 0.0f; }
    // No routes.
    std::map<int32_t, behaviours::RouteNode> shortestPaths(uint32_t, int32_t, bool, bool) override { return {}; }

    std::vector<int32_t> noPath;
};

// The tree library's services over a benchmark's battle: its mod, die, blueprints, store and query
// services; no computer or network sides, a battle log that keeps nothing, zero leadership-test
// modifiers, a spawner over the store.
struct AbsentNodeServices {
    AbsentNodeServices(const staticmodel::Mod& mod, gamerules::Die& die, components::BlueprintManager& blueprints,
        state::EntityManager& entities, scripting::EventManager& events, logic::QueryServices& rules)
        : spawner(entities, blueprints, events, rules.positions, rules.moves, rules.combat, mod)
        , services{blueprints, mod, weapons, spawner, die, nullptr, battleLog, players, morale, rules.entityInfo,
              rules.positions, rules.moves}
    {
    }

    staticmodel::WeaponSpecManager weapons;
    gamerules::NullBattleLogSink battleLog;
    core::PlayerRoster players;
    gamerules::MoraleModifierTable morale = gamerules::readMoraleModifiers(nullptr);
    state::Spawner spawner;
    behaviours::NodeServices services;
};

} // namespace vdl::bench
