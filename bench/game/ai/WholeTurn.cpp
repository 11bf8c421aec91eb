// One computer side-turn, thinking only: every unit of the side asks the computer player for its
// order once (candidates built, filters walked, morph and facing weighed), nothing carried out.
// Two battles: 13 units a side on a 30 x 20 map, the size of the sample battles, and 40 units a
// side on a generated 60 x 40 map with woods and a river.
#include "support/SampleBattle.h"

#include "ai/AIClock.h"
#include "ai/AIPlayer.h"
#include "ai/AIRandom.h"
#include "ai/PathFinder.h"
#include "ai/SharedAICache.h"
#include "ai/ThinkingTimeMonitor.h"
#include "gamerules/EnemyDistanceCache.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::kBlue;
using benchsupport::kRed;

struct NoThinkingTime final : ai::ThinkingTimeMonitor {
    void setAIThinkingTime(int64_t) override {}
};

// Open ground with scattered woods and a river with three fords.
std::string riverWorldText(int cols, int rows)
{
    return benchsupport::worldText(cols, rows, [cols, rows](int col, int row) {
        const bool river = col == cols / 5 && row % (rows / 3) != rows / 6;
        const bool woods = (col * 7 + row * 13) % 11 == 0;
        return std::string(river ? "\"t\":2" : woods ? "\"t2\":1" : "");
    });
}

benchsupport::BattleOptions riverBattle(int cols, int rows)
{
    benchsupport::BattleOptions chosen;
    chosen.cols = cols;
    chosen.rows = rows;
    chosen.worldText = riverWorldText(cols, rows);
    chosen.musketByRange = {1.0f, 0.8f, 0.6f, 0.4f};
    chosen.movement = 3.0f;
    chosen.closeCombat = true;
    return chosen;
}

// The sample battle with blue played by the computer.
struct Battle : benchsupport::SampleBattle {
    Battle(int cols, int rows, int unitsPerSide)
        : SampleBattle(riverBattle(cols, rows))
    {
        // Two forces twelve rows apart, spread over the middle of the map.
        const int blueRow = rows / 2 - 6;
        const int redRow = rows / 2 + 6;
        for (int i = 0; i < unitsPerSide; ++i) {
            const int col = (cols - unitsPerSide) / 2 + i;
            unit(100 + static_cast<uint32_t>(i), blueRow * cols + col + (i % 3 == 0 ? cols : 0), kBlue);
            unit(200 + static_cast<uint32_t>(i), redRow * cols + col - (i % 4 == 0 ? cols : 0), kRed);
        }
        unitsPlaced();
        shared.setWorld(*world);
        possible = std::make_unique<orders::PossibleOrders>(kBlue, *services, dispatcher);
        player = std::make_unique<ai::AIPlayer>(entities, events, sample.mod, *world, combatFactory, combat, info,
                                                positions, moves, *possible, timer, shared, blueprints, finder,
                                                thinking, random, clock);
        for (int i = 0; i < unitsPerSide; ++i) {
            blueUnits.push_back(100 + static_cast<uint32_t>(i));
        }
    }
    // One decision for every unit of the side.
    int thinkOnce()
    {
        int orders = 0;
        ai::EnemyDistanceCache distances(entities, *world, kBlue, true);
        for (const uint32_t unit : blueUnits) {
            orders += player->chooseOrderFor(unit, positions.getHexIndex(unit), distances) ? 1 : 0;
        }
        // Each completed action makes the player's picture stale.
        events.fire(scripting::EventData(scripting::EventTypeId::ActionCompleted));
        return orders;
    }

    std::unique_ptr<orders::PossibleOrders> possible;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    gamerules::LongDistanceHexPathPool pool;
    ai::SharedAICache shared{pool};
    ai::PathFinder finder{pool};
    NoThinkingTime thinking;
    ai::AIRandom random{1};
    ai::GameStepClock clock;
    std::unique_ptr<ai::AIPlayer> player;
    std::vector<uint32_t> blueUnits;
};

void sideTurn(benchmark::State& state, int cols, int rows, int units)
{
    Battle battle(cols, rows, units);
    int orders = 0;
    for (auto _ : state) {
        orders = battle.thinkOnce();
        benchmark::DoNotOptimize(orders);
    }
    state.counters["orders"] = orders;
}

void BM_SideTurn13UnitsOn30x20(benchmark::State& state)
{
    sideTurn(state, 30, 20, 13);
}
BENCHMARK(BM_SideTurn13UnitsOn30x20)->Unit(benchmark::kMillisecond);

void BM_SideTurn40UnitsOn60x40(benchmark::State& state)
{
    sideTurn(state, 60, 40, 40);
}
BENCHMARK(BM_SideTurn40UnitsOn60x40)->Unit(benchmark::kMillisecond);

} // namespace
