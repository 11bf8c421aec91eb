/*
 * Gives order code fixed answers and empty bodies, so that it runs in a benchmark with no battle
 * log, display or replay behind it. The two structs hold no state: a call leaves nothing behind
 * and no order of calls matters. SampleBattle passes one AllTrees as its behaviour queries and one
 * QuietServices for several constructor arguments of its dispatcher.
 */
#pragma once
// Stand-ins the rule benchmarks hand the order and rule services: every tree takes every order,
// no replay records, and displays, logs and speed controls that do nothing.

#include "core/AccelerationControl.h"
#include "gamerules/BattleLogSink.h"
#include "logic/BehaviourQueries.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderOutcomeView.h"
#include "orders/OrderRecorder.h"

#include <cstdint>
#include <set>
#include <string_view>

namespace benchsupport {

// The tree pointer is never read, so null gets the same answers as a real identity.
struct AllTrees final : logic::BehaviourQueries {
    bool treeHandlesOrder(const components::BehaviourTreeIdentity*, logic::OrderType) const override { return true; }
    bool hasNodeType(const components::BehaviourTreeIdentity*, std::string_view) const override { return false; }
    const components::Blueprint* findMorphTarget(uint32_t) const override { return nullptr; }
    bool hasPendingOrder(uint32_t, logic::OrderType) const override { return false; }
    bool hasFlaggedMoveOrder(uint32_t) const override { return false; }
};

struct QuietServices : orders::OrderRecorder, orders::OrderOutcomeView, orders::ActionPointsDisplay,
                       orders::OrderCostDisplay, gamerules::BattleLogSink, core::AccelerationControl {
    void recordOrder(const orders::Order&, uint32_t, bool) override {}
    int32_t getReplayMode() const override { return 0; }
    void describeOrderOutcome(const orders::Order&) override {}
    void refresh() override {}
    void orderDispatched(const orders::Order&) override {}
    void logOrder(const orders::Order&, uint32_t, bool) override {}
    void logRangedAttack(const combat::RangedCombat&) override {}
    void markOverwatchAttack() override {}
    void logRandomValues(const replay::RandomValuesRecord&) override {}
    bool isExiting() const override { return false; }
    // The value is dropped: after setAccelerated(true), isAccelerated still returns false.
    void setAccelerated(bool) override {}
    bool isAccelerated() const override { return false; }
};

} // namespace benchsupport
