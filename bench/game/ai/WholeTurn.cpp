// One computer side-turn, thinking only: every unit of the side asks the computer player for its
// order once (candidates built, filters walked, morph and facing weighed), nothing carried out.
// Two battles: 13 units a side on a 30 x 20 map, the size of the sample battles, and 40 units a
// side on a generated 60 x 40 map with woods and a river.
#include "game/staticmodel/SampleModSetup.h"

#include "ai/AIClock.h"
#include "ai/AIPlayer.h"
#include "ai/AIRandom.h"
#include "ai/PathFinder.h"
#include "ai/SharedAICache.h"
#include "ai/ThinkingTimeMonitor.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/AccelerationControl.h"
#include "gamerules/BattleLogSink.h"
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/combat/CombatContext.h"
#include "gamerules/combat/CombatFactory.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "logic/ReplayRecords.h"
#include "logic/VisionInfo.h"
#include "orders/AIAccelerator.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderOutcomeView.h"
#include "orders/OrderRecorder.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include "support/OrderStubs.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t kBlue = 1;
constexpr uint32_t kRed = 2;
constexpr uint32_t kCounter = 5;

using benchsupport::AllTrees;
using benchsupport::NoRecords;

struct Quiet final : benchsupport::QuietServices, ai::ThinkingTimeMonitor {
    void setAIThinkingTime(int64_t) override {}
};

// Open ground with scattered woods and a river with three fords.
std::string worldText(int cols, int rows)
{
    std::string text = "{\"map\":{\"cols\":" + std::to_string(cols) + ",\"rows\":" + std::to_string(rows) + ",\"hexes\":[";
    for (int i = 0; i < cols * rows; ++i) {
        const int col = i % cols;
        const int row = i / cols;
        const bool river = col == cols / 5 && row % (rows / 3) != rows / 6;
        const bool woods = (col * 7 + row * 13) % 11 == 0;
        text += i ? "," : "";
        text += river ? "{\"t\":2}" : woods ? "{\"t2\":1}" : "{}";
    }
    return text + "]}}";
}

struct Battle {
    Battle(int cols, int rows, int unitsPerSide)
        : text(worldText(cols, rows))
        , world(staticmodel::WorldBuilder(sample.mod, staticItems).build(text, "bench.json"))
        , land(entities, sample.mod.secondaryHexTerrains(), sample.mod.hexSideTerrains(), moves, positions, info,
               combat, sample.mod)
    {
        entities.setPositionInfo(positions);
        entities.attachWorld(*world);
        combat.setEntityInfo(info);
        combat.setBehaviourQueries(trees);
        info.setBehaviourQueries(&trees);
        info.setWorld(world.get());
        moves.attachWorld(*world);
        musket.name = "musket";
        musket.projectile = "ball";
        staticmodel::RangedAttackProfile profile;
        profile.byRange = {1.0f, 0.8f, 0.6f, 0.4f};
        profile.maximumRange = 4;
        profile.minimumRange = 1;
        profile.effective = true;
        musket.profiles[0] = profile;
        musket.minimumRange = 1;
        musket.maximumRange = 4;

        auto& turn = add<components::TurnCounterComponent>(kCounter);
        turn.stage = components::TurnCounterStage::Playing;
        turn.phasingSide = kBlue;
        turn.firstSide = kBlue;
        add<components::BehaviourTreeComponent>(kCounter);
        for (const uint32_t side : {kBlue, kRed}) {
            add<components::SideComponent>(side).hexVisibility.assign(static_cast<std::size_t>(cols * rows), true);
        }
        // Two forces twelve rows apart, spread over the middle of the map.
        const int blueRow = rows / 2 - 6;
        const int redRow = rows / 2 + 6;
        for (int i = 0; i < unitsPerSide; ++i) {
            const int col = (cols - unitsPerSide) / 2 + i;
            unit(100 + static_cast<uint32_t>(i), blueRow * cols + col + (i % 3 == 0 ? cols : 0), kBlue);
            unit(200 + static_cast<uint32_t>(i), redRow * cols + col - (i % 4 == 0 ? cols : 0), kRed);
        }
        auto& points = add<components::ActionPointsComponent>(900);
        points.points = 1000;
        points.s = kBlue;
        add<components::AllegianceComponent>(900).side = kBlue;
        dispatcher.scenarioLoaded(*world);
        shared.setWorld(*world);
        services = std::make_unique<orders::OrderServices>(orders::OrderServices{
            entities, sample.mod, *world, combat, info, positions, moves, vision, trees, records, blueprints,
            &combatFactory, &context});
        possible = std::make_unique<orders::PossibleOrders>(kBlue, *services, dispatcher);
        player = std::make_unique<ai::AIPlayer>(entities, events, sample.mod, *world, combatFactory, combat, info,
                                                positions, moves, *possible, timer, shared, blueprints, finder,
                                                quiet, random, clock);
        for (int i = 0; i < unitsPerSide; ++i) {
            blueUnits.push_back(100 + static_cast<uint32_t>(i));
        }
    }
    template <typename C>
    C& add(uint32_t id)
    {
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    void unit(uint32_t id, int hex, uint32_t side)
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        add<components::PositionComponent>(id).position = ax::Vec3{cell->centre().x, cell->centre().y, cell->z()};
        add<components::AllegianceComponent>(id).side = side;
        add<components::BehaviourTreeComponent>(id);
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.ability = &land;
        mobility.movement = 3.0f;
        add<components::ObstructionComponent>(id);
        add<components::HitPointsComponent>(id).c = 4;
        add<components::NapoleonicDefenceComponent>(id);
        add<components::CloseWeaponComponent>(id);
        add<components::RangedWeaponComponent>(id).links.resize(1);
        entities.getComponent<components::RangedWeaponComponent>(id)->links[0].weapon = &musket;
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

    bench::SampleMod sample;
    staticmodel::StaticItemSpecManager staticItems;
    std::string text;
    std::unique_ptr<staticmodel::World> world;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    AllTrees trees;
    NoRecords records;
    logic::CombatInfo combat{entities, blueprints, sample.mod, positions};
    logic::VisionInfo vision{entities, positions, sample.mod, events};
    logic::EntityInfo info{entities, &records, combat, positions, sample.mod, blueprints, events, vision};
    logic::MoveInfo moves{entities, positions, events, sample.mod};
    gamerules::LandMovementAbility land;
    gamerules::CombatContext context{sample.mod, entities, positions, combat, world.get()};
    gamerules::CombatFactory combatFactory{context};
    staticmodel::RangedWeaponSpec musket;
    Quiet quiet;
    orders::AIAccelerator accelerator{entities, positions, quiet, events};
    orders::OrderDispatcher dispatcher{entities, quiet, info, accelerator, quiet, quiet, quiet, quiet, positions};
    std::unique_ptr<orders::OrderServices> services;
    std::unique_ptr<orders::PossibleOrders> possible;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    gamerules::LongDistanceHexPathPool pool;
    ai::SharedAICache shared{pool};
    ai::PathFinder finder{pool};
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
