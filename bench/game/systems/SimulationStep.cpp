// One simulation step of the system list with 100 units, 20 of them moving and 10 firing
// (target: at most 250 µs). Every unit has a position, facing, movement, a side, hit points,
// vision and a behaviour tree; each step the moving units ask to drive on and the firing ones ask
// for an instant shot, as their actions would.
#include "SystemsFixture.h"
#include "../../../tests/support/SystemStandIns.h"

#include "behaviours/BehaviourTree.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "core/AccelerationControl.h"
#include "gamerules/BattleLogSink.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "staticmodel/ModelSpecManager.h"
#include "art/ModelResourceManager.h"
#include "staticmodel/WeaponSpec.h"
#include "systems/AntiAircraftSystem.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/CloseWeaponSystem.h"
#include "systems/DeploymentSystem.h"
#include "systems/ControlPointSystem.h"
#include "systems/EntityLinkSystem.h"
#include "systems/FogOfWarSystem.h"
#include "systems/MoveSystem.h"
#include "systems/OffMapEntitySystem.h"
#include "sound/SoundPlayer.h"
#include "staticmodel/WeaponSpecManager.h"
#include "systems/PresentationSystems.h"
#include "systems/ProjectileSystem.h"
#include "systems/RangedWeaponSystem.h"
#include "systems/RemnantSystem.h"
#include "systems/ReplaySystem.h"

#include <benchmark/benchmark.h>

namespace {

// Ids start at 1000: 1000 to 1019 move, 1020 to 1029 fire, and the rest only stand there or are
// shot at. Moving and firing units together must not exceed kUnits, or requests would name
// entities that don't exist.
constexpr uint32_t kUnits = 100;
constexpr uint32_t kMoving = 20;
constexpr uint32_t kFiring = 10;
constexpr int kCols = 30;

// Ignores requests to speed up, so the systems that ask are told the game runs at normal speed and
// the measured step stays the same kind of step.
class NormalSpeed final : public core::AccelerationControl {
public:
    void setAccelerated(bool) override {}
    bool isAccelerated() const override { return false; }
};

// As a base class, SystemsBench is complete before any member here is built, so the systems below
// can take its entities, events and services by reference. They are also destroyed before it.
struct Step : vdl::bench::SystemsBench {
    Step()
        : SystemsBench(kCols, kCols)
    {
        shell.name = "gun";
        // Names the projectile blueprint that the fixture's blueprint manager reads from the test
        // data.
        shell.projectile = "shell";

        // The sides are entities too. Their ids, 1 and 2, are the numbers the units' allegiance
        // uses below.
        for (uint32_t side : {1u, 2u})
            entities.addComponent(std::make_unique<components::SideComponent>(), side);
        auto counter = std::make_unique<components::TurnCounterComponent>();
        counter->phasingSide = 1;
        counter->stage = components::TurnCounterStage::Playing;
        entities.addComponent(std::move(counter), 900);
        for (uint32_t i = 0; i < kUnits; ++i) {
            const uint32_t id = 1000 + i;
            // Spreads the units seven hexes apart by index. The last one gets 99 * 7 = 693, below
            // the 900 hexes of the 30 x 30 world, so the remainder never wraps and no two units
            // share a hex. More units could wrap, from 129 on.
            const staticmodel::Hex* hex = world->hexAt(static_cast<int32_t>((i * 7) % (kCols * kCols)));
            auto position = std::make_unique<components::PositionComponent>();
            position->position = ax::Vec3{hex->centre().x, hex->centre().y, hex->z()};
            entities.addComponent(std::move(position), id);
            auto facing = std::make_unique<components::FacingComponent>();
            facing->direction = ax::Vec2{0.0f, 1.0f};
            entities.addComponent(std::move(facing), id);
            auto move = std::make_unique<components::MoveComponent>();
            move->maxSpeed = 1.6666666f;
            move->maxAcceleration = 4.0f;
            entities.addComponent(std::move(move), id);
            entities.addComponent(std::make_unique<components::MobilityComponent>(), id);
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            // Even ids belong to side 1 and odd ids to side 2. The pairing of firers and targets
            // in queueRequests relies on this.
            allegiance->side = i % 2 == 0 ? 1 : 2;
            entities.addComponent(std::move(allegiance), id);
            auto hitPoints = std::make_unique<components::HitPointsComponent>();
            hitPoints->c = 4;
            entities.addComponent(std::move(hitPoints), id);
            entities.addComponent(std::make_unique<components::VisionComponent>(), id);
            auto tree = std::make_unique<components::BehaviourTreeComponent>();
            // All units share one tree, which is given a name and nothing else here. The work of a
            // step comes from queueRequests instead.
            tree->tree = &emptyTree;
            entities.addComponent(std::move(tree), id);
            components::RangedWeaponLink link;
            // Every link points at the one shell member, the same spec that the shot requests
            // name.
            link.weapon = &shell;
            link.muzzles = {0};
            auto weapons = std::make_unique<components::RangedWeaponComponent>();
            weapons->links.push_back(link);
            entities.addComponent(std::move(weapons), id);
        }
        // Adds 22 systems in the order listed. A new system member takes part in the step only if
        // it is named here too.
        for (systems::System* system : std::initializer_list<systems::System*>{&move, &links, &fog, &trees, &ranged, &close,
                 &projectiles, &scriptUI, &controlPoints, &draw, &stats, &symbols, &statics, &replay, &emitters, &sounds,
                 &remnants, &floating, &antiAircraft, &deployment, &offMap, &plan})
            systems.addSystem(*system);
        // The two systems need each other. The link system takes the move system when it is built,
        // so the way back can only be set afterwards.
        move.setEntityLinkSystem(&links);
        // Comes last, when the units exist and every system has been added.
        systems.scenarioLoaded(*world);
    }

    // Writes into the request tables of the tree system, the same object the move, ranged and
    // close weapon systems were built with. It is called before every update, since a request
    // stands for what a unit asks in one step.
    void queueRequests()
    {
        behaviours::RequestTables& tables = trees.requests();
        for (uint32_t i = 0; i < kMoving; ++i)
            tables.moveRequests.append(behaviours::MoveRequest{1000 + i, 1.0f, 1.0f, 0, 0.0f, 0.0f});
        for (uint32_t i = 0; i < kFiring; ++i) {
            const uint32_t firer = 1000 + kMoving + i;
            // Firers count up from 1020 while targets count down from 1099: the first pair is 1020
            // and 1099, the last 1029 and 1090. The two ids always add up to 2119, an odd number,
            // so one is even and one odd and they are on opposite sides. No target is a mover or a
            // firer.
            tables.shotRequests.append(behaviours::RangedFireRequest{firer, firer, 0, 1000 + kUnits - 1 - i, -1, &shell, 0, 1});
        }
    }

    NormalSpeed speed;
    staticmodel::RangedWeaponSpec shell;
    behaviours::BehaviourTree emptyTree{"idle"};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    gamerules::NullBattleLogSink battleLog;

    // The turn records the trees read (the replay system notes the turn's events into them) and the
    // drawing system's animation times.
    state::TurnRecords records;
    // From here on the order of the members follows what each takes: draw and absent come before
    // trees, trees before move, and move before links. Moving one up would hand over a reference
    // to something not yet built.
    systems::ReplaySystem replay{records, players, die};
    systems::DrawSystem draw{entities};
    vdl::test::AbsentSystems absent;
    systems::BehaviourTreeSystem trees{entities, events, rules, mod, behaviourTrees, commands, blueprints, records, draw,
        absent.routeSearch};
    systems::MoveSystem move{entities, mod, trees, positions, events, speed, players};
    systems::EntityLinkSystem links{entities, mod, move, speed, events};
    // The function answers true whatever four numbers it is given.
    systems::FogOfWarSystem fog{entities, events, positions, mod, [](int32_t, int32_t, int32_t, int32_t) { return true; }};
    systems::RangedWeaponSystem ranged{entities, blueprints, mod, trees, events};
    systems::CloseWeaponSystem close{entities, trees, events, mod, combat, positions, players, records, die};
    systems::ProjectileSystem projectiles{entities, events, mod, combat, positions, spawner, blueprints, players, records, die};
    systems::ScriptUISystem scriptUI;
    systems::ControlPointSystem controlPoints{entities, events, modelSpecs, modelResources, positions};
    // Built without an entity store, unlike in the presentation benchmark, and never given a layer
    // here. The same holds for the symbols, statics, emitters and plan view, so they count as
    // members of the system list rather than as drawing work.
    systems::StatsDrawSystem stats;
    systems::SymbolDrawSystem symbols;
    systems::StaticDrawSystem statics;
    systems::EmitterSystem emitters;
    sound::SilentSoundPlayer silence;
    // The sound system's own weapon specs, separate from the weapons member of the base.
    staticmodel::WeaponSpecManager weaponSpecs;
    systems::SoundSystem sounds{entities, silence, events, weaponSpecs};
    systems::RemnantSystem remnants{entities, events, mod, die};
    systems::FloatingItemSystem floating{mod};
    systems::AntiAircraftSystem antiAircraft{events, entities, positions, die, battleLog, mod, {}};
    systems::DeploymentSystem deployment{events, entities, positions, die};
    systems::OffMapEntitySystem offMap{entities, events, positions, mod};
    systems::PlanViewSystem plan;
};

void BM_SimulationStep100Units(benchmark::State& state)
{
    // Building the battle is not timed. One battle then runs through all iterations without being
    // reset, so a later step starts from the positions and losses that earlier ones left.
    Step step;
    for (auto _ : state) {
        // Inside the timed loop, so filling the 30 requests is part of the measured time.
        step.queueRequests();
        step.systems.update(false, 1.0f / 6.0f);
    }
    // Reports how many systems the manager holds, which shows when the list has changed between
    // two runs.
    state.counters["systems"] = static_cast<double>(step.systems.systemCount());
}
BENCHMARK(BM_SimulationStep100Units)->Unit(benchmark::kMicrosecond);

} // namespace
