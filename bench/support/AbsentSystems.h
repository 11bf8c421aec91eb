// The rule systems' services a behaviour context holds, answered as systems that keep nothing
// would answer them, for benchmarks that tick trees without the systems.
#pragma once

#include "behaviours/BehaviourContext.h"
#include "behaviours/BehaviourNode.h"
#include "behaviours/RouteSearch.h"
#include "behaviours/SystemServices.h"
#include "components/BehaviourTreeComponent.h"
#include "scripting/EventData.h"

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

} // namespace vdl::bench
