// The possible orders of one side: 40 units on a 60 x 40 map facing 40 enemies, every hex seen;
// one iteration selects each of the 40 units in turn, building its candidates (moves within an
// allowance of 4 through the route search, ranged attacks
// over every enemy with a line of sight each, hex attacks, melees, joins, loads, rally ...).
#include "game/staticmodel/SampleModSetup.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/AccelerationControl.h"
#include "gamerules/BattleLogSink.h"
#include "gamerules/LandMovementAbility.h"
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
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include "support/OrderStubs.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCols = 60;
constexpr int kRows = 40;
constexpr uint32_t kBlue = 1;
constexpr uint32_t kRed = 2;
constexpr uint32_t kCounter = 5;

using benchsupport::AllTrees;
using benchsupport::NoRecords;
using Quiet = benchsupport::QuietServices;

std::string worldText()
{
    std::string text = "{\"map\":{\"cols\":" + std::to_string(kCols) + ",\"rows\":" + std::to_string(kRows) + ",\"hexes\":[";
    for (int i = 0; i < kCols * kRows; ++i)
        text += i ? ",{}" : "{}";
    return text + "]}}";
}

struct Battle {
    Battle()
    {
        std::string text = worldText();
        world = staticmodel::WorldBuilder(sample.mod, staticItems).build(text, "bench.json");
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
        profile.byRange.assign(12, 0.5f);
        profile.maximumRange = 12;
        profile.minimumRange = 1;
        profile.effective = true;
        musket.profiles[0] = profile;
        musket.minimumRange = 1;
        musket.maximumRange = 12;

        auto& turn = add<components::TurnCounterComponent>(kCounter);
        turn.stage = components::TurnCounterStage::Playing;
        turn.phasingSide = kBlue;
        turn.firstSide = kBlue;
        for (const uint32_t side : {kBlue, kRed})
            add<components::SideComponent>(side).hexVisibility.assign(kCols * kRows, true);
        // Two lines facing each other across ten rows of open ground.
        for (uint32_t i = 0; i < 40; ++i) {
            unit(100 + i, static_cast<int>(15 * kCols + 10 + i), kBlue);
            unit(200 + i, static_cast<int>(25 * kCols + 10 + i), kRed);
        }
        auto& points = add<components::ActionPointsComponent>(900);
        points.points = 1000;
        add<components::AllegianceComponent>(900).side = kBlue;
        dispatcher.scenarioLoaded(*world);
        services = std::make_unique<orders::OrderServices>(orders::OrderServices{
            entities, sample.mod, *world, combat, info, positions, moves, vision, trees, records, blueprints});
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
        mobility.movement = 4.0f;
        add<components::ObstructionComponent>(id);
        add<components::HitPointsComponent>(id).c = 4;
        add<components::RangedWeaponComponent>(id).links.resize(1);
        entities.getComponent<components::RangedWeaponComponent>(id)->links[0].weapon = &musket;
    }

    bench::SampleMod sample;
    staticmodel::StaticItemSpecManager staticItems;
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
    gamerules::LandMovementAbility land{entities, sample.mod.secondaryHexTerrains(), sample.mod.hexSideTerrains(), moves,
        positions, info, combat, sample.mod};
    staticmodel::RangedWeaponSpec musket;
    Quiet quiet;
    orders::AIAccelerator accelerator{entities, positions, quiet, events};
    orders::OrderDispatcher dispatcher{entities, quiet, info, accelerator, quiet, quiet, quiet, quiet, positions};
    std::unique_ptr<orders::OrderServices> services;
};

void BM_UpdateFortyUnits(benchmark::State& state)
{
    Battle battle;
    orders::PossibleOrders blue(kBlue, *battle.services, battle.dispatcher);
    size_t candidates = 0;
    for (auto _ : state) {
        candidates = 0;
        for (uint32_t i = 0; i < 40; ++i) {
            blue.selectEntity(static_cast<int32_t>(100 + i));
            candidates += blue.getOrders().size();
        }
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_UpdateFortyUnits)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
