// The rule services the orders and the computer player ask most, on big maps:
// - rebuilding the position index for 2,000 entities (target: at most 100 us);
// - one line-of-sight trace across 20 hexes (at most 1 us), and a full sight set, a trace from one
//   hex to every hex of a 100 x 100 map (at most 2 ms);
// - the shortest paths of an infantry unit with an allowance of 16 on a 100 x 100 map (at most 200 us).
// The maps are open ground with scattered woods and low hills, as a big scenario has them.
#include "support/SampleMod.h"
#include "support/WorldText.h"

#include "components/AllegianceComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "gamerules/HexPaths.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/LineOfSight.h"
#include "logic/QueryServices.h"
#include "logic/PositionInfo.h"
#include "logic/VisionInfo.h"
#include "components/BlueprintManager.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times position lookups, line-of-sight traces and path searches over one generated battle. The
// map text comes from a fixed seed, is built into a world, and that world is attached to the
// entity store and the query services. Each benchmark builds its own battle before its loop, so
// map generation and wiring stay out of the measured time. Seeds are constants and draws are
// reduced with a plain remainder, so repeated runs meet the same terrain and the same entity
// positions.
std::string worldText(int cols, int rows)
{
    std::mt19937 random(1815);
    return benchsupport::worldText(cols, rows, [&random](int, int) {
        std::string members = "\"e\":" + std::to_string(random() % 10 == 0 ? 1 : 0);
        if (random() % 12 == 0)
            members += ",\"t2\":1";
        return members;
    }, "\"hsttc\":14");
}

// Members initialise in declaration order, whatever the constructor's list says: the builder needs
// the sample and static items, the world needs the builder and the text, and the services need the
// entities and positions. They are destroyed in reverse, so users go before what they refer to.
// Reordering the fields can hand a constructor an object that does not exist yet.
struct BigBattle {
    explicit BigBattle(int cols = 100, int rows = 100)
        : builder(sample.mod, staticItems)
        , text(worldText(cols, rows))
        , world(builder.build(text, "bench-world.json"))
        , positions(entities, sample.mod)
        , rules(entities, positions, blueprints, sample.mod, events, nullptr)
        , land(entities, sample.mod.secondaryHexTerrains(), sample.mod.hexSideTerrains(), moves, positions, entityInfo,
              combat, sample.mod)
    {
        entities.attachWorld(*world);
        rules.scenarioLoaded(*world);
        // The two sides take ids 1 and 2. The path benchmark fetches side 1 by that id, and the
        // position benchmark starts its entities at 100 to keep clear of both.
        entities.addComponent(std::make_unique<components::SideComponent>(), 1);
        entities.addComponent(std::make_unique<components::SideComponent>(), 2);
        moves.attachWorld(*world);
    }

    benchsupport::SampleMod sample;
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder builder;
    std::string text;
    std::unique_ptr<staticmodel::World> world;
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints{entityFactory};
    scripting::EventManager events;
    state::EntityManager entities;
    logic::PositionInfo positions;
    // The query services as the game builds them.
    logic::QueryServices rules;
    // These four are references into the query services, so they must stay below that member and
    // above the land ability, whose initialiser already uses three of them.
    logic::CombatInfo& combat = rules.combat;
    logic::MoveInfo& moves = rules.moves;
    logic::VisionInfo& vision = rules.vision;
    logic::EntityInfo& entityInfo = rules.entityInfo;
    gamerules::LandMovementAbility land;
};

void BM_RebuildPositionIndex2000(benchmark::State& state)
{
    BigBattle battle(60, 40);
    std::mt19937 random(7);
    // Ids 100 to 2099 give the 2,000 entities of the benchmark's name.
    for (state::EntityID id = 100; id < 2100; ++id) {
        // The 2400 is 60 x 40, the hex count of this smaller map; change both together, or the
        // index may run past the last hex. Draws can repeat, so several entities may share a hex.
        const staticmodel::Hex* hex = battle.world->hexAt(static_cast<int32_t>(random() % 2400));
        auto position = std::make_unique<components::PositionComponent>();
        position->position = ax::Vec3{hex->centre().x, hex->centre().y, 0.0f};
        battle.entities.addComponent(std::move(position), id);
        // One entity in ten, 200 in all, also carries an obstruction, so the index is built from a
        // mix of both kinds.
        if (id % 10 == 0) {
            auto obstruction = std::make_unique<components::ObstructionComponent>();
            obstruction->occupiedSides = 1;
            battle.entities.addComponent(std::move(obstruction), id);
        }
    }
    std::vector<uint32_t> found;
    for (auto _ : state) {
        // Marking the index dirty in every round makes the lookup below pay for a rebuild; without
        // it, later rounds would time a lookup in a finished index.
        battle.positions.markDirty();
        found.clear();
        battle.positions.findEntitiesInHex(0, 0, found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_RebuildPositionIndex2000)->Unit(benchmark::kMicrosecond);

void BM_LineOfSight20Hexes(benchmark::State& state)
{
    BigBattle battle;
    // Acquired once, before the loop, so only the trace is timed. It must be released by hand
    // after the last trace.
    auto* rule = gamerules::LineOfSightRule::acquire(battle.sample.mod, *battle.world, battle.entities, battle.positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    // Along a row (general walk) and diagonally (seam walk), 20 hexes each.
    const int32_t from = 50 * 100 + 10;
    // Hex 5010 to hex 5030: both lie between 5000 and 5099, so the line stays in one row of the
    // 100-wide map and does not wrap.
    const int32_t along = from + 20;
    bool clear = false;
    for (auto _ : state) {
        clear = gamerules::LineOfSightRule::traceBetweenHexes(*battle.world, from, 0, along, 0, *rule);
        benchmark::DoNotOptimize(clear);
    }
    gamerules::LineOfSightRule::release(rule);
}
BENCHMARK(BM_LineOfSight20Hexes)->Unit(benchmark::kNanosecond);

void BM_FullSightSet100x100(benchmark::State& state)
{
    BigBattle battle;
    const int32_t from = 50 * 100 + 50;
    int seen = 0;
    for (auto _ : state) {
        // Unlike the single trace, the rule is made and given back inside the loop, so its cost
        // counts as part of a full sight set.
        gamerules::ScopedLineOfSightRule rule(battle.sample.mod, *battle.world, battle.entities, battle.positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
        seen = 0;
        // The 10,000 targets include the starting hex itself. At the 2 ms target this leaves about
        // 200 ns for each trace.
        for (int32_t to = 0; to < battle.world->hexCount(); ++to)
            seen += gamerules::LineOfSightRule::traceBetweenHexes(*battle.world, from, 0, to, battle.world->hexAt(to)->height(), *rule);
        benchmark::DoNotOptimize(seen);
    }
    // The count restarts in each round, so this reports one sight set, not a sum. A change here
    // between runs means the sight results changed, not just their speed.
    state.counters["visible"] = seen;
}
BENCHMARK(BM_FullSightSet100x100)->Unit(benchmark::kMicrosecond);

void BM_ShortestPathsAllowance16(benchmark::State& state)
{
    BigBattle battle;
    components::MobilityComponent mobility;
    std::array<const staticmodel::HexSideTerrain*, 14> sides{};
    // Slot t holds the terrain whose enum value is t, so the array's order follows the enum.
    for (int t = 0; t < 14; ++t)
        sides[static_cast<size_t>(t)] = battle.sample.mod.hexSideTerrains().get(static_cast<staticmodel::HexSideTerrainType>(t));
    // The request is given the addresses of the ability, the world and the local mobility
    // component, so these must outlive it. One request serves all rounds.
    gamerules::HexPathRequest request(&battle.land, battle.world.get(), battle.entities.getComponent<components::SideComponent>(1),
        &mobility, battle.sample.mod.interpenetrationTypes().find("infantry"), nullptr, 1, 0.0f, 0.0f, 0, nullptr, 0, 4,
        nullptr, nullptr, true, sides, nullptr);
    request.limit = 16.0f;
    size_t reached = 0;
    for (auto _ : state) {
        // Starts at hex 5050, mid-map. The result is destroyed at the end of each round, so
        // freeing it is timed too.
        const auto paths = gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(50 * 100 + 50, &request), *battle.world);
        reached = paths.size();
        benchmark::DoNotOptimize(reached);
    }
    state.counters["hexes"] = static_cast<double>(reached);
}
BENCHMARK(BM_ShortestPathsAllowance16)->Unit(benchmark::kMicrosecond);

} // namespace
