// A small battle with the query services the orders read, the behaviour-tree questions answered
// by tables, the turn records as plain data, and recording stand-ins for everything the
// dispatcher tells.
#pragma once

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "game/logic/BattleFixture.h"
#include "core/AccelerationControl.h"
#include "gamerules/BattleLogSink.h"
#include "logic/BehaviourQueries.h"
#include "logic/QueryServices.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/Order.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderOutcomeView.h"
#include "orders/OrderRecorder.h"
#include "orders/OrderServices.h"
#include "scripting/EventManager.h"
#include "state/TurnRecords.h"
#include "components/EntityFactory.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vdl::test {

// Every tree takes the order kinds in `kinds` (all kinds unless narrowed); no morph targets
// unless `morphTarget` is set.
struct TableBehaviours final : logic::BehaviourQueries {
    bool treeHandlesOrder(const components::BehaviourTreeIdentity*, orders::OrderType orderType) const override
    {
        return kinds.empty() || kinds.count(orderType) != 0;
    }
    bool hasNodeType(const components::BehaviourTreeIdentity*, std::string_view) const override { return false; }
    const components::Blueprint* findMorphTarget(uint32_t) const override { return morphTarget; }
    bool hasPendingOrder(uint32_t, orders::OrderType) const override { return false; }
    bool hasFlaggedMoveOrder(uint32_t) const override { return false; }
    std::set<orders::OrderType> kinds;
    const components::Blueprint* morphTarget = nullptr;
};

// Everything the dispatcher tells, in one journal, in order.
struct Listeners final : orders::OrderRecorder, orders::OrderOutcomeView, orders::ActionPointsDisplay,
                         orders::OrderCostDisplay, gamerules::BattleLogSink {
    void recordOrder(const orders::Order& order, uint32_t side, bool replayed) override
    {
        journal.push_back("record " + order.describe() + " side " + std::to_string(side) + (replayed ? " replayed" : ""));
    }
    int32_t getReplayMode() const override { return replayMode; }
    void describeOrderOutcome(const orders::Order& order) override { journal.push_back("outcome " + order.describe()); }
    void refresh() override { journal.push_back("points"); }
    void orderDispatched(const orders::Order& order) override { journal.push_back("cost " + order.describe()); }
    void logOrder(const orders::Order& order, uint32_t side, bool replayed) override
    {
        journal.push_back("log " + order.describe() + " side " + std::to_string(side) + (replayed ? " replayed" : ""));
    }
    void logRangedAttack(const combat::RangedCombat&) override {}
    void markOverwatchAttack() override {}
    void logRandomValues(const replay::RandomValuesRecord&) override {}
    bool isExiting() const override { return exiting; }

    std::vector<std::string> journal;
    bool exiting = false;
    int32_t replayMode = 0;
};

// A speed switch that is never on.
struct NoSpeed final : core::AccelerationControl {
    void setAccelerated(bool) override {}
    bool isAccelerated() const override { return false; }
};

struct OrdersBattle {
    static constexpr uint32_t kCounter = 5;

    // A `cols` x `rows` map with a turn counter (playing, side `firstSide` phasing) and a Side
    // entity per number in `sides`; `special` hexes and `extra` world members as for Battle.
    OrdersBattle(int cols, int rows, std::vector<uint32_t> sides = {1, 2}, const std::map<int, std::string>& special = {},
        const std::string& extra = "")
        : battle(cols, rows, special, extra)
    {
        auto& turn = battle.add<components::TurnCounterComponent>(kCounter);
        turn.stage = components::TurnCounterStage::Playing;
        turn.phasingSide = sides.front();
        turn.firstSide = sides.front();
        for (const uint32_t side : sides)
            battle.add<components::SideComponent>(side).hexVisibility.assign(static_cast<size_t>(cols * rows), false);
        rules.setBehaviourQueries(behaviours);
        rules.scenarioLoaded(*battle.world);
        moves.attachWorld(*battle.world);
    }

    components::TurnCounterComponent& turn() { return *battle.entities.getComponent<components::TurnCounterComponent>(kCounter); }
    // A unit of `side` on `hex` with a behaviour tree.
    uint32_t unit(uint32_t id, int hex, uint32_t side)
    {
        battle.unitAt(id, hex, side);
        battle.add<components::BehaviourTreeComponent>(id);
        return id;
    }
    // Gives `side` an action-points record holding `points`.
    components::ActionPointsComponent& actionPoints(uint32_t side, uint32_t points, uint32_t holder = 900)
    {
        auto& record = battle.add<components::ActionPointsComponent>(holder + side);
        record.points = points;
        record.side = side;
        battle.add<components::AllegianceComponent>(holder + side).side = side;
        return record;
    }
    const staticmodel::Mod& mod() { return battle.worlds.modFixture.mod; }
    orders::OrderServices services()
    {
        return orders::OrderServices{battle.entities, mod(), *battle.world, combat, info, battle.positions, moves, vision,
            behaviours, records, blueprints};
    }

    Battle battle;
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    TableBehaviours behaviours;
    state::TurnRecords records;
    // The query services as the game builds them, over the battle's store and position index.
    logic::QueryServices rules{battle.entities, battle.positions, blueprints, battle.worlds.modFixture.mod, events, &records};
    logic::CombatInfo& combat = rules.combat;
    logic::VisionInfo& vision = rules.vision;
    logic::EntityInfo& info = rules.entityInfo;
    logic::MoveInfo& moves = rules.moves;
};

} // namespace vdl::test
