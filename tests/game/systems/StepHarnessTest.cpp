// A step-by-step harness: a small scenario with every system in the binding order, orders queued
// as the dispatcher gives them, and the state, the events and the replay records checked after
// each simulation step. The units' trees hold one scripted action: a Face order makes the unit
// ask the move system to turn it until it faces the ordered angle, then the order is cleared.
#include "game/systems/SystemsFixture.h"

#include "behaviours/BehaviourNode.h"
#include "behaviours/BehaviourTree.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/VisionComponent.h"
#include "core/AccelerationControl.h"
#include "core/PlayerRoster.h"
#include "gamerules/BattleLogSink.h"
#include "orders/FaceOrder.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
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
#include "replay/RemoteStep.h"
#include "systems/ReplaySystem.h"
#include "support/ReplayStandIns.h"
#include "utils/Geometry.h"
#include "logic/QueryServices.h"
#include "logic/Spawner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace step_harness_test {

using behaviours::NodeResult;
using scripting::EventTypeId;

// With the turning rate of 2.0943952 radians per unit of time that the first test names, this step
// length gives 2.0943952 / 6 = 0.349 radians per step. The expected step count there depends on
// it.
constexpr float kStep = 1.0f / 6.0f;

// Carries out a Face order by asking the move system to turn the unit; the order is cleared once
// the unit faces the ordered angle.
class FaceAction final : public behaviours::BehaviourNode {
public:
    FaceAction() : BehaviourNode(1) {}
    behaviours::NodeType type() const override { return behaviours::NodeType::Priority; }
    NodeResult tick(components::BehaviourTreeComponent& tree, behaviours::BehaviourContext& context, uint32_t entity,
        float) const override
    {
        // The null test comes first, so a unit without an order fails here without being
        // dereferenced. The type test is what makes the static_cast below valid: an order of
        // another type must not get past this line.
        if (!tree.currentOrder || tree.currentOrder->getType() != orders::OrderType::Face)
            return NodeResult::Failed;
        const auto& face = static_cast<const orders::FaceOrder&>(*tree.currentOrder);
        // The angle becomes a unit vector so that the comparison below is between directions.
        // Angles that differ by a full turn therefore count as equal, and nothing has to be
        // wrapped at plus or minus pi.
        const ax::Vec2 wanted = vdl::utils::unitVectorFromAngle(face.getFacing());
        const auto* facing = context.entities.getComponent<components::FacingComponent>(entity);
        if (facing == nullptr)
            return NodeResult::Invalid;
        // Repeated float turning need not land exactly on the wanted direction, so a small
        // tolerance decides that the unit has arrived. The first test allows the same 1e-3 when it
        // checks the final angle.
        if (vdl::utils::angleBetween(facing->direction.getNormalized(), wanted) < 1e-3f) {
            // This drops the tree's hold on the order, so the reference face must not be used
            // after it. On its next tick the unit has no order and leaves through the first check
            // with Failed.
            tree.currentOrder.reset();
            return NodeResult::Succeeded;
        }
        // The tick does not turn the unit itself; it queues a request and returns Running. While
        // the order stands, another request is queued on every tick until the angle test above
        // passes.
        context.requests.facingRequests.append(behaviours::FacingRequest{entity, wanted.x, wanted.y, 1.0f});
        return NodeResult::Running;
    }
};

// Keeps acceleration switched off whatever is asked of it, so the move and link systems that share
// this object always see normal speed and the step counts in the tests stay fixed.
class NormalSpeed final : public core::AccelerationControl {
public:
    void setAccelerated(bool) override {}
    bool isAccelerated() const override { return false; }
};

// The scenario: two sides, a turn counter, three units of side 1 and one of side 2.
struct Game {
    // Sets the scenario up in stages: die state, sides and turn counter, units, systems, links
    // between the systems, and scenarioLoaded last, when the units exist and the systems are
    // connected.
    explicit Game(const std::string& seed)
    {
        battle.die.setStateFromText(seed);
        battle.side(1);
        battle.side(2);
        auto& counter = battle.turnCounter();
        counter.phasingSide = 1;
        counter.stage = components::TurnCounterStage::Playing;
        for (uint32_t id : {10u, 11u, 12u, 20u}) {
            battle.unitAt(id, static_cast<int>(id), id < 20 ? 1 : 2);
            // Facing up, (0, 1), is the angle atan2(1, 0) = 1.5707964, the starting value the
            // first test expects.
            battle.add<components::FacingComponent>(id).direction = ax::Vec2{0.0f, 1.0f};
            battle.add<components::SymbolDrawComponent>(id);
            battle.add<components::HitPointsComponent>(id).c = 4;
            battle.add<components::VisionComponent>(id).r = 2;
            // The four units share one tree object, so its nodes must not keep anything about a
            // particular unit. What differs between units, such as the current order, lives in
            // this component.
            battle.add<components::BehaviourTreeComponent>(id).tree = &tree;
        }
        // The order of this list matters. The move system stands before the tree system, so a
        // facing request queued by a tree is acted on in the following step, and the first test
        // counts its steps on that basis.
        for (systems::System* system : std::initializer_list<systems::System*>{&move, &links, &fog, &trees, &ranged, &close,
                 &projectiles, &scriptUI, &controlPoints, &draw, &stats, &symbols, &statics, &replay, &emitters, &sounds,
                 &remnants, &floating, &antiAircraft, &deployment, &offMap, &plan})
            battle.systems.addSystem(*system);
        // These setters close circles that constructors cannot. The link system takes the move
        // system when it is built, and the move system takes the tree system, so the opposite
        // directions are filled in afterwards.
        move.setEntityLinkSystem(&links);
        move.setAntiAircraftSystem(&antiAircraft);
        trees.setMoveAndAntiAircraft(&move);
        replay.connect({battle.entities, battle.events, timer, commands, client, steps, nullptr});
        battle.recordEvents();
        battle.systems.scenarioLoaded(*battle.world);
    }

    // What the dispatcher does with an order of the local player.
    void give(std::shared_ptr<orders::Order> order)
    {
        // The order is recorded before it is handed over, because the next line moves the pointer
        // away. The record also takes the unit's facing as it was before the order, which the
        // first test checks.
        replay.recordOrder(*order, 1, false);
        battle.entities.getComponent<components::BehaviourTreeComponent>(order->getEntity())->currentOrder = std::move(order);
    }
    void step()
    {
        battle.systems.update(false, kStep);
        timer.tickGameTimers();
    }
    float facingAngle(uint32_t id)
    {
        // From atan2 the angle lies between minus pi and pi: up gives 1.5708 and right gives 0.
        // The length of the vector does not matter.
        const ax::Vec2 d = battle.entities.getComponent<components::FacingComponent>(id)->direction;
        return std::atan2(d.y, d.x);
    }
    // Entity 900 must already hold the turn counter, which the constructor sets up; the pointer is
    // dereferenced without a null check.
    components::TurnCounterComponent& counter() { return *battle.entities.getComponent<components::TurnCounterComponent>(900); }
    // Counts from the start of recording, not for the latest step, so a test that expects 1 after
    // several steps also says that the event was not fired again.
    size_t count(EventTypeId id) { return battle.firedOf(id).size(); }

    // Members are built in the order they are declared and destroyed in reverse. The battle comes
    // first because most of the others take references to its parts; a member moved above
    // something its initialiser uses would read an object not yet built.
    vdl::test::SystemsBattle battle{8, 8};
    vdl::test::ComponentFactories factories{battle};
    behaviours::BehaviourTree tree{std::make_unique<FaceAction>(), nullptr, "face"};
    NormalSpeed speed;
    core::PlayerRoster players;
    gamerules::NullBattleLogSink battleLog;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    vdl::test::NoMultiplayerService client;
    vdl::test::NoWeaponLookup weapons;
    replay::RemoteStepQueue steps{weapons};
    components::BlueprintManager blueprints{battle.entityFactory};
    logic::QueryServices rules{battle.entities, battle.positions, blueprints, battle.mod(), battle.events, nullptr};
    // This and combat are references into rules, so they must stay below it. The spawner and
    // several systems take them from here.
    logic::MoveInfo& moves = rules.moves;
    logic::CombatInfo& combat = rules.combat;
    state::Spawner spawner{battle.entities, blueprints, battle.events, battle.positions, moves, combat, battle.mod()};
    vdl::test::NodeServiceStandIns nodeServices{battle.mod(), battle.die, blueprints, battle.entities, battle.events, rules};
    behaviours::BehaviourTreeLibrary library{nodeServices.services()};
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;

    // The turn records the trees read (the replay system notes the turn's events into them) and the
    // drawing system's animation times.
    state::TurnRecords records;
    systems::ReplaySystem replay{records, players, battle.die};
    systems::DrawSystem draw{battle.entities};
    vdl::test::AbsentSystems absent;
    systems::BehaviourTreeSystem trees{battle.entities, battle.events, rules, battle.mod(), library, commands, blueprints,
        records, draw, absent.routeSearch};
    systems::MoveSystem move{battle.entities, battle.mod(), trees, battle.positions, battle.events, speed, players};
    systems::EntityLinkSystem links{battle.entities, battle.mod(), move, speed, battle.events};
    systems::FogOfWarSystem fog{battle.entities, battle.events, battle.positions, battle.mod(),
        [](int32_t, int32_t, int32_t, int32_t) { return true; }};
    systems::RangedWeaponSystem ranged{battle.entities, blueprints, battle.mod(), trees, battle.events};
    systems::CloseWeaponSystem close{battle.entities, trees, battle.events, battle.mod(), combat, battle.positions, players,
        records, battle.die};
    systems::ProjectileSystem projectiles{battle.entities, battle.events, battle.mod(), combat, battle.positions, spawner,
        blueprints, players, records, battle.die};
    systems::ScriptUISystem scriptUI;
    systems::ControlPointSystem controlPoints{battle.entities, battle.events, modelSpecs, modelResources, battle.positions};
    systems::StatsDrawSystem stats;
    systems::SymbolDrawSystem symbols;
    systems::StaticDrawSystem statics;
    systems::EmitterSystem emitters;
    sound::SilentSoundPlayer silence;
    staticmodel::WeaponSpecManager weaponSpecs;
    systems::SoundSystem sounds{battle.entities, silence, battle.events, weaponSpecs};
    systems::RemnantSystem remnants{battle.entities, battle.events, battle.mod(), battle.die};
    systems::FloatingItemSystem floating{battle.mod()};
    systems::AntiAircraftSystem antiAircraft{battle.events, battle.entities, battle.positions, battle.die, battleLog,
        battle.mod(), {}};
    systems::DeploymentSystem deployment{battle.events, battle.entities, battle.positions, battle.die};
    systems::OffMapEntitySystem offMap{battle.entities, battle.events, battle.positions, battle.mod()};
    systems::PlanViewSystem plan;
};

TEST(StepHarness, AFaceOrderRunsStepByStepThroughTheTreeTheMoveSystemAndTheBurstEvents)
{
    Game game("4242");
    // A step without orders sets the baseline: the trees fail at their first check and no action
    // starts.
    game.step();
    EXPECT_EQ(game.count(EventTypeId::ActionStarted), 0u);

    game.give(std::make_shared<orders::FaceOrder>(10, 0.0f)); // from facing up to facing right: 90 degrees
    EXPECT_EQ(game.records.lastAttackerId, 10u);
    EXPECT_FLOAT_EQ(game.records.lastAttackerFacing.y, 1.0f) << "the facing before the order";

    // Step 1: the tree asks to turn; the move system has already run, so nothing turns yet.
    game.step();
    EXPECT_EQ(game.count(EventTypeId::ActionStarted), 1u);
    // Two updates have run by now, yet 1 is expected, so the index is not a plain count of updates
    // since loading.
    EXPECT_EQ(game.counter().stepIndex, 1);
    EXPECT_EQ(game.counter().pendingEntities, std::set<uint32_t>{10});
    EXPECT_FLOAT_EQ(game.facingAngle(10), 1.5707964f);

    // The symbol turns at 2.0943952 radians per unit of time: 0.349 per step.
    float previous = game.facingAngle(10);
    // Starts at 1 because the step above, which placed the request without turning anything, is
    // counted too.
    int steps = 1;
    // The limit of 40 ends the loop if the unit never finishes; the check on the step count then
    // fails instead of the test hanging.
    while (!game.counter().pendingEntities.empty() && steps < 40) {
        game.step();
        ++steps;
        const float angle = game.facingAngle(10);
        EXPECT_LE(angle, previous + 1e-6f) << "step " << steps << " turns towards the order, never back";
        previous = angle;
    }
    EXPECT_NEAR(game.facingAngle(10), 0.0f, 1e-3f);
    // The turn of 1.5708 is 4.5 times 0.349, so the angle goes 1.222, 0.873, 0.524, 0.175 and then
    // 0, with the fifth turn cut short at the ordered angle.
    EXPECT_EQ(steps, 7) << "five turning steps of at most 0.349 rad, a step that sees the order done, one that fails";
    EXPECT_FALSE(game.battle.entities.getComponent<components::BehaviourTreeComponent>(10)->currentOrder);
    EXPECT_EQ(game.count(EventTypeId::ActionCompleted), 0u) << "completion comes at the start of the next step";
    game.step();
    EXPECT_EQ(game.count(EventTypeId::ActionCompleted), 1u);
    EXPECT_EQ(game.replay.getReplayMode(), 0);
}

TEST(StepHarness, ASeededGamePlayedTwiceGivesTheSameStateHashAfterEveryStep)
{
    const auto play = [](const std::string& seed) {
        // A new Game for every run, so that nothing but the seed text and the script can shape the
        // hashes.
        Game game(seed);
        std::vector<uint64_t> hashes;
        const std::vector<std::shared_ptr<orders::Order>> script{std::make_shared<orders::FaceOrder>(10, 0.5f),
            std::make_shared<orders::FaceOrder>(11, 3.0f), std::make_shared<orders::FaceOrder>(20, -1.0f)};
        for (const auto& order : script) {
            // The script keeps its own pointer and give receives a copy. The order therefore stays
            // readable in the loop below after the tree has cleared it.
            game.give(order);
            // Twelve steps leave room for the longest turn: unit 20 goes from 1.571 to -1.0, which
            // is 2.571 radians or eight turning steps, plus the request before and the failing
            // tick after.
            for (int i = 0; i < 12; ++i) {
                game.step();
                // Hit points follow the facing, so that the hash sees the turning.
                game.battle.entities.getComponent<components::HitPointsComponent>(order->getEntity())->c =
                    static_cast<uint32_t>(std::lround((game.facingAngle(order->getEntity()) + 4.0f) * 1000.0f));
                // The hash is taken after the hit points are written. Adding 4 keeps the value
                // positive for every angle from atan2 before it becomes unsigned: 0.5 is stored as
                // 4500 and -1.0 as 3000.
                hashes.push_back(game.replay.stateHash());
            }
        }
        return hashes;
    };
    const std::vector<uint64_t> first = play("99");
    const std::vector<uint64_t> second = play("99");
    // Three orders of twelve steps give 36 hashes. ASSERT stops the test here on a wrong size,
    // before front and back are read.
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(first, second);
    // Guards against a hash that never changes, which would pass the equality check above without
    // proving anything.
    EXPECT_NE(first.front(), first.back());
    EXPECT_NE(play("98"), first) << "the die's state is part of the hash";
}

} // namespace step_harness_test
