// The computer player's battle for the tests: a strip of hexes with the orders, dispatcher, caches,
// path finder and seeded random source a computer player needs, run on the game's clock.
#pragma once

#include "FakeMovement.h"
#include "ai/AIClock.h"
#include "ai/AIPlayer.h"
#include "ai/AIRandom.h"
#include "ai/PathFinder.h"
#include "ai/SharedAICache.h"
#include "ai/ThinkingTimeMonitor.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "core/AccelerationControl.h"
#include "game/orders/OrdersFixture.h"
#include "support/LogCapture.h"
#include "combat/CombatContext.h"
#include "combat/CombatFactory.h"
#include "orders/AIAccelerator.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "support/Sides.h"


namespace vdl::test::ai_battle {

using vdl::test::kBlue;
using vdl::test::kRed;

struct NoSpeed final : core::AccelerationControl {
    void setAccelerated(bool) override {}
    bool isAccelerated() const override { return false; }
};
struct Monitor final : ai::ThinkingTimeMonitor {
    void setAIThinkingTime(int64_t milliseconds) override { reports.push_back(milliseconds); }
    std::vector<int64_t> reports;
};

// A 12 x 1 strip with the computer player for blue, run on the game's clock: each `step` advances
// the clock and the game timers by one simulation step.
struct AIBattle {
    explicit AIBattle(uint64_t seed = 11) : random(seed)
    {
        fixture.battle.add<components::BehaviourTreeComponent>(vdl::test::OrdersBattle::kCounter);
        fixture.actionPoints(kBlue, 1000); // the sample mod counts action points
        dispatcher.scenarioLoaded(*fixture.battle.world);
        shared.setWorld(*fixture.battle.world);
    }
    // A blue unit that can walk and fight at close quarters.
    void blueUnit(uint32_t id, int hex)
    {
        fixture.unit(id, hex, kBlue);
        auto& mobility = fixture.battle.add<components::MobilityComponent>(id);
        mobility.ability = &land;
        mobility.movement = 3.0f;
        fixture.battle.add<components::CloseWeaponComponent>(id);
        fixture.battle.add<components::HitPointsComponent>(id).c = 5;
    }
    void redUnit(uint32_t id, int hex)
    {
        fixture.unit(id, hex, kRed);
        fixture.battle.add<components::HitPointsComponent>(id).c = 5;
        fixture.battle.add<components::NapoleonicDefenceComponent>(id);
    }
    ai::AIPlayer& player()
    {
        if (!ai) {
            ai = std::make_unique<ai::AIPlayer>(fixture.battle.entities, fixture.events, fixture.mod(),
                                                *fixture.battle.world, factory, fixture.combat, fixture.info,
                                                fixture.battle.positions, fixture.moves, orders, timer, shared,
                                                fixture.blueprints, finder, monitor, random,
                                                aiClock != nullptr ? *aiClock : clock);
        }
        return *ai;
    }
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            clock.advanceStep();
            timer.tickGameTimers();
        }
    }
    // The orders the dispatcher recorded, in order.
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> out;
        for (const std::string& line : listeners.journal) {
            if (line.rfind("record ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    vdl::test::OrdersBattle fixture{12, 1};
    vdl::test::FakeLandMovement land;
    orders::OrderServices services = fixture.services();
    vdl::test::Listeners listeners;
    NoSpeed speed;
    orders::AIAccelerator accelerator{fixture.battle.entities, fixture.battle.positions, speed, fixture.events};
    orders::OrderDispatcher dispatcher{fixture.battle.entities, listeners, fixture.info, accelerator, listeners,
                                       listeners, listeners, listeners, fixture.battle.positions};
    orders::PossibleOrders orders{kBlue, services, dispatcher};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    combat::CombatContext context{fixture.mod(), fixture.battle.entities, fixture.battle.positions, fixture.combat,
                                     fixture.battle.world.get()};
    combat::CombatFactory factory{context};
    gamerules::LongDistanceHexPathPool pool;
    ai::SharedAICache shared{pool};
    ai::PathFinder finder{pool};
    Monitor monitor;
    ai::AIRandom random;
    ai::GameStepClock clock;
    const ai::AIClock* aiClock = nullptr; // in place of `clock` when set before player()
    std::unique_ptr<ai::AIPlayer> ai;
};

} // namespace vdl::test::ai_battle
