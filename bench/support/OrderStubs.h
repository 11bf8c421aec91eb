#pragma once
// Stand-ins the rule benchmarks hand the order and rule services: every tree takes every order,
// no replay records, and displays, logs and speed controls that do nothing.

#include "core/AccelerationControl.h"
#include "gamerules/BattleLogSink.h"
#include "logic/BehaviourQueries.h"
#include "logic/ReplayRecords.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderOutcomeView.h"
#include "orders/OrderRecorder.h"

#include <cstdint>
#include <set>
#include <string_view>

namespace benchsupport {

struct AllTrees final : logic::BehaviourQueries {
    bool treeHandlesOrder(const components::BehaviourTreeIdentity*, orders::OrderType) const override { return true; }
    bool hasNodeType(const components::BehaviourTreeIdentity*, std::string_view) const override { return false; }
    const components::Blueprint* findMorphTarget(uint32_t) const override { return nullptr; }
    bool hasPendingOrder(uint32_t, orders::OrderType) const override { return false; }
    bool hasFlaggedMoveOrder(uint32_t) const override { return false; }
};

struct NoRecords final : logic::ReplayRecords {
    int32_t getReplayMode() const override { return 0; }
    uint32_t getLastAttackerId() const override { return 0xFFFFFFFFu; }
    ax::Vec2 getLastAttackerFacing() const override { return {}; }
    uint32_t getFollowUpMoveEntity() const override { return 0xFFFFFFFFu; }
    const std::set<int32_t>& getFollowUpMoveHexes() const override { return hexes; }
    uint32_t getLastMovedEntity() const override { return 0xFFFFFFFFu; }
    logic::LastRangedAttack getLastRangedAttack() const override { return {}; }
    bool isCurrentAttackTarget(uint32_t, uint32_t) const override { return false; }
    void setAdvanceEntity(uint32_t) override {}
    void addAdvanceHex(int32_t) override {}
    uint32_t getPreMorphEntity() const override { return 0xFFFFFFFFu; }
    uint32_t getRotatedEntity() const override { return 0xFFFFFFFFu; }
    std::set<int32_t> hexes;
};

struct QuietServices : orders::OrderRecorder, orders::OrderOutcomeView, orders::ActionPointsDisplay,
                       orders::OrderCostDisplay, gamerules::BattleLogSink, core::AccelerationControl {
    void recordOrder(const orders::Order&, uint32_t, bool) override {}
    void describeOrderOutcome(const orders::Order&) override {}
    void refresh() override {}
    void orderDispatched(const orders::Order&) override {}
    void logOrder(const orders::Order&, uint32_t, bool) override {}
    void logRangedAttack(const gamerules::RangedCombat&) override {}
    void markOverwatchAttack() override {}
    void logRandomValues(const replay::RandomValuesRecord&) override {}
    bool isExiting() const override { return false; }
    void setAccelerated(bool) override {}
    bool isAccelerated() const override { return false; }
};

} // namespace benchsupport
