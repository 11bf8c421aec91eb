// The rule systems' services a behaviour context holds, for tests and benchmarks that run actions
// without the systems. Each answers as if its system kept nothing (no animations, no routes, deferred work
// dropped) until the test hands it one of its own with `use`; the turn records are plain data the
// test sets as it needs.
#pragma once

#include "behaviours/BehaviourContext.h"
#include "behaviours/BehaviourNode.h"
#include "behaviours/RouteSearch.h"
#include "behaviours/SystemServices.h"
#include "components/BehaviourTreeComponent.h"
#include "scripting/EventData.h"
#include "state/TurnRecords.h"

#include <map>
#include <memory>
#include <vector>

namespace vdl::test {

struct AnimationsSlot final : behaviours::AnimationTimes {
    void use(behaviours::AnimationTimes& given) { m_given = &given; }
    float firingAnimation(uint32_t entity, Action action, float& releaseTime) const override
    {
        return m_given != nullptr ? m_given->firingAnimation(entity, action, releaseTime) : 0.0f;
    }
    float meleeAttackTime(uint32_t entity) const override { return m_given != nullptr ? m_given->meleeAttackTime(entity) : 0.0f; }
    float longestAnimation(uint32_t entity, Action action) const override
    {
        return m_given != nullptr ? m_given->longestAnimation(entity, action) : 0.0f;
    }
    float doorAnimation(uint32_t entity) const override { return m_given != nullptr ? m_given->doorAnimation(entity) : 0.0f; }
    int32_t standingFrames(uint32_t entity) const override { return m_given != nullptr ? m_given->standingFrames(entity) : 0; }

private:
    behaviours::AnimationTimes* m_given = nullptr;
};

struct TreeHooksSlot final : behaviours::TreeSystemHooks {
    void use(behaviours::TreeSystemHooks& given) { m_given = &given; }
    void replaceComponent(uint32_t entity, std::unique_ptr<components::BehaviourTreeComponent> component) override
    {
        if (m_given != nullptr)
            m_given->replaceComponent(entity, std::move(component));
    }
    void scheduleDestroy(uint32_t entity, uint32_t attacker) override
    {
        if (m_given != nullptr)
            m_given->scheduleDestroy(entity, attacker);
    }
    void queueEvent(std::unique_ptr<scripting::EventData> event) override
    {
        if (m_given != nullptr)
            m_given->queueEvent(std::move(event));
    }

private:
    behaviours::TreeSystemHooks* m_given = nullptr;
};

struct RoutesSlot final : behaviours::RouteSearch {
    void use(behaviours::RouteSearch& given) { m_given = &given; }
    std::map<int32_t, behaviours::RouteNode> shortestPaths(uint32_t entity, int32_t startHex, bool highlight,
        bool charging) override
    {
        return m_given != nullptr ? m_given->shortestPaths(entity, startHex, highlight, charging)
                                  : std::map<int32_t, behaviours::RouteNode>{};
    }

private:
    behaviours::RouteSearch* m_given = nullptr;
};

// The three, the turn records, and a behaviour context over them.
struct AbsentSystems {
    // A context over the entity store, the query services and the request tables given.
    behaviours::BehaviourContext contextOver(state::EntityManager& entities, logic::PositionInfo& positions,
        logic::EntityInfo& entityInfo, logic::CombatInfo& combat, logic::MoveInfo& moves, scripting::EventManager& events,
        behaviours::RequestTables& requests)
    {
        return behaviours::BehaviourContext{.entities = entities, .positions = positions, .entityInfo = entityInfo,
            .combat = combat, .moves = moves, .events = events, .treeSystem = treeHooks, .records = records,
            .animations = animations, .requests = requests, .namedSets = {}, .routes = routeSearch};
    }

    TreeHooksSlot treeHooks;
    state::TurnRecords records;
    AnimationsSlot animations;
    RoutesSlot routeSearch;
};

} // namespace vdl::test
