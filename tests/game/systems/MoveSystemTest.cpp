/*
 * Steps the move system through small hand-built battles and checks the resulting motion. Tests
 * append move, facing or turret requests to the behaviour tree system, call update for one step of
 * game time, then read the components and the system's lists of started, stopped and wheeling
 * units. Table-driven tests reuse the same entity ids within one battle, so each case ends by
 * destroying what it made.
 */
#include "game/systems/SystemsFixture.h"

#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/SymbolDrawComponent.h"
#include "core/AccelerationControl.h"
#include "core/PlayerRoster.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "staticmodel/FormationLayout.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/MoveSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace move_system_test {

// A sixth of a unit of game time: at speed 3 a unit covers 3 / 6 = 0.5 in one step.
constexpr float kStep = 1.0f / 6.0f;

class Speed final : public core::AccelerationControl {
public:
    void setAccelerated(bool) override {}
    bool isAccelerated() const override { return false; }
};

// Later members take references to earlier ones (commands to methods, move to trees, speed and
// players), so the order of declaration is the order they must be built in.
class MoveSystemTest : public ::testing::Test {
protected:
    MoveSystemTest()
    {
        battle.side(1);
        battle.turnCounter();
        move.scenarioLoaded(*battle.world);
    }

    // A unit at (x, y) facing +x, with top speed `speed` and ample acceleration.
    uint32_t unit(uint32_t id, ax::Vec2 at, float speed)
    {
        battle.add<components::PositionComponent>(id).position = ax::Vec3{at.x, at.y, 0.0f};
        battle.add<components::FacingComponent>(id).direction = ax::Vec2{1.0f, 0.0f};
        auto& motion = battle.add<components::MoveComponent>(id);
        motion.maxSpeed = speed;
        // Reaching speed 3 from rest within one step takes 3 / kStep = 18, far under this limit,
        // so units move at full speed from their first step.
        motion.maxAcceleration = 1000.0f;
        battle.add<components::ModelDrawComponent>(id);
        return id;
    }
    // Appends one request and plays one step, so a unit that should keep walking needs a call for
    // each step.
    void drive(uint32_t id, float speed, bool stopAt = false, ax::Vec2 end = {})
    {
        trees.requests().moveRequests.append(
            behaviours::MoveRequest{id, speed, 1.0f, static_cast<uint8_t>(stopAt), end.x, end.y});
        move.update(false, kStep);
    }
    ax::Vec3 where(uint32_t id) { return battle.entities.getComponent<components::PositionComponent>(id)->position; }
    // Returns a reference so tests can set the motion before a step; the id must have a
    // MoveComponent, as the pointer is not checked.
    components::MoveComponent& motion(uint32_t id) { return *battle.entities.getComponent<components::MoveComponent>(id); }

    vdl::test::SystemsBattle battle{8, 8};
    Speed speed;
    core::PlayerRoster players;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    components::BlueprintManager blueprints{battle.entityFactory};
    vdl::test::TreeSystemServices treeServices{battle, blueprints};
    systems::BehaviourTreeSystem trees = treeServices.system(commands);
    systems::MoveSystem move{battle.entities, battle.mod(), trees, battle.positions, battle.events, speed, players};
};

// Four steps of 0.5 take the unit from x = 2 to x = 4, and the walked distance on its model grows
// by the same 2.
TEST_F(MoveSystemTest, AMovingUnitCountsTheDistanceItWalked)
{
    unit(10, {2.0f, 4.0f}, 3.0f);
    for (int i = 0; i < 4; ++i)
        drive(10, 3.0f);
    EXPECT_NEAR(where(10).x, 2.0f + 4 * 3.0f * kStep, 1e-4f);
    EXPECT_NEAR(battle.entities.getComponent<components::ModelDrawComponent>(10)->walked, 4 * 3.0f * kStep, 1e-4f);
}

// A full step would end at 2.0 + 0.5 = 2.5, past the stop point at 2.3, so the unit is set on the
// point and loses its velocity.
TEST_F(MoveSystemTest, AUnitThatOvershootsItsStopPointIsPutBackOnIt)
{
    unit(10, {2.0f, 4.0f}, 3.0f);
    drive(10, 3.0f, true, ax::Vec2{2.3f, 4.0f});
    EXPECT_FLOAT_EQ(where(10).x, 2.3f);
    EXPECT_FLOAT_EQ(where(10).y, 4.0f);
    EXPECT_EQ(motion(10).velocity.x, 0.0f);
    EXPECT_EQ(move.stoppedMoving().size(), 1u);
}

// A unit at rest stays where it is, its velocity the plain zero; a push or a stop point still
// moves it.
TEST_F(MoveSystemTest, AUnitAtRestStaysPutUnlessPushedOrGivenAStopPoint)
{
    struct Case {
        const char* why;
        ax::Vec3 acceleration;
        bool stopPoint; // a move request at no speed that ends half a unit to the east
        float x;        // where it is after the step
        size_t started;
    };
    // The push shows that velocity changes before position: 6 * kStep gives a velocity of 1, which
    // carries the unit a further 1 / 6 in the same step, to about 2.1667. Moving by the old
    // velocity would leave it at 2.
    const Case cases[] = {
        {"standing still", {0.0f, -0.0f, 0.0f}, false, 2.0f, 0},
        {"pushed east", {6.0f, 0.0f, 0.0f}, false, 2.0f + 6.0f * kStep * kStep, 1},
        {"told to stop half a unit east", {0.0f, 0.0f, 0.0f}, true, 2.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        unit(10, {2.0f, 4.0f}, 3.0f);
        motion(10).velocity = ax::Vec3{-0.0f, 0.0f, -0.0f};
        motion(10).acceleration = c.acceleration;
        if (c.stopPoint)
            trees.requests().moveRequests.append(behaviours::MoveRequest{10, 0.0f, 1.0f, 1, 2.5f, 4.0f});
        // Nothing here empties the list between cases, so the growth during this step is what
        // counts.
        const size_t startedBefore = move.startedMoving().size();
        move.update(false, kStep);
        EXPECT_FLOAT_EQ(where(10).x, c.x);
        EXPECT_FLOAT_EQ(where(10).y, 4.0f);
        EXPECT_EQ(move.startedMoving().size() - startedBefore, c.started);
        if (c.started == 0) {
            // -0.0f compares equal to 0.0f, so the equality check below would accept the negative
            // zeros set before the step; the sign bit tells them apart.
            EXPECT_FALSE(std::signbit(motion(10).velocity.x) || std::signbit(motion(10).velocity.z)) << "the plain zero";
            EXPECT_EQ(motion(10).velocity.x, 0.0f);
        }
        battle.entities.destroyEntity(10, systems::kRemovedByScript);
    }
}

// Both units end at velocity 3, so velocity alone cannot tell the two paths apart. The
// acceleration does: 0 outside the map, 3 / kStep = 18 inside.
TEST_F(MoveSystemTest, OutsideTheMapTheVelocityIsSetWithoutAcceleration)
{
    struct Case {
        ax::Vec2 at;
        bool outside;
    };
    for (const Case& c : {Case{{-3.0f, 4.0f}, true}, Case{{2.0f, 4.0f}, false}}) {
        SCOPED_TRACE(c.outside);
        unit(10, c.at, 3.0f);
        trees.requests().moveRequests.append(behaviours::MoveRequest{10, 3.0f, 1.0f, 0, 0.0f, 0.0f});
        move.update(false, kStep);
        EXPECT_FLOAT_EQ(motion(10).velocity.x, 3.0f);
        EXPECT_EQ(motion(10).acceleration.x, c.outside ? 0.0f : 3.0f / kStep);
        battle.entities.destroyEntity(10, systems::kRemovedByScript);
    }
}

// The requested facing is a quarter turn away, about 1.571 radians, more than one step allows at
// any of these rates. The angle reached is therefore the rate times kStep: about 0.349 for a
// symbol and 0.087 for a model.
TEST_F(MoveSystemTest, AUnitTurnsAtTheRateOfHowItIsDrawn)
{
    enum class Drawn { Symbol, Model, Figures, Nothing };
    struct Case {
        Drawn drawn;
        float rate; // radians per unit of game time
    };
    const Case cases[] = {
        {Drawn::Symbol, 2.0943952f},
        {Drawn::Model, 0.5235988f},
        {Drawn::Figures, 0.5235988f},
        {Drawn::Nothing, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.drawn));
        battle.add<components::PositionComponent>(10).position = ax::Vec3{2.0f, 4.0f, 0.0f};
        battle.add<components::FacingComponent>(10).direction = ax::Vec2{1.0f, 0.0f};
        if (c.drawn == Drawn::Symbol)
            battle.add<components::SymbolDrawComponent>(10);
        if (c.drawn == Drawn::Model)
            battle.add<components::ModelDrawComponent>(10);
        // The unit has no draw component of its own here; the model of its linked entity sets the
        // rate.
        if (c.drawn == Drawn::Figures) {
            battle.add<components::ModelDrawComponent>(11);
            components::ChildLink link;
            link.entity = 11;
            battle.add<components::ChildLinksComponent>(10).links.push_back(link);
        }
        trees.requests().facingRequests.append(behaviours::FacingRequest{10, 0.0f, 1.0f, 1.0f});
        move.update(false, kStep);
        const ax::Vec2 d = battle.entities.getComponent<components::FacingComponent>(10)->direction;
        EXPECT_NEAR(std::atan2(d.y, d.x), c.rate * kStep, 1e-5f);
        for (uint32_t id : {10u, 11u})
            if (battle.entities.exists(id))
                battle.entities.destroyEntity(id, systems::kRemovedByScript);
    }
}

// At the symbol rate tested above, a half turn takes 1.5 units of game time, or nine steps, so the
// second call finds the wheel still under way. Reloading the scenario forgets that wheel, and the
// third call announces one again although the turn is unfinished.
TEST_F(MoveSystemTest, AWheelIsAnnouncedOncePerTurnAndAgainInTheNextScenario)
{
    staticmodel::FormationLayout layout;
    layout.figures.resize(2);
    battle.add<components::PositionComponent>(10).position = ax::Vec3{2.0f, 4.0f, 0.0f};
    battle.add<components::FacingComponent>(10).direction = ax::Vec2{1.0f, 0.0f};
    battle.add<components::SymbolDrawComponent>(10);
    battle.add<components::ChildLinksComponent>(10).formation = &layout;
    const auto turnAround = [&] {
        move.wheelTurns().clear();
        trees.requests().facingRequests.append(behaviours::FacingRequest{10, -1.0f, 0.0f, 1.0f});
        move.update(false, kStep);
        return move.wheelTurns().size();
    };
    EXPECT_EQ(turnAround(), 1u);
    EXPECT_EQ(turnAround(), 0u) << "still wheeling";
    move.scenarioClosed();
    move.scenarioLoaded(*battle.world);
    EXPECT_EQ(turnAround(), 1u) << "a new scenario starts with no wheel under way";
}

// The two cases differ just in the link's permanent flag: a permanent link makes the modelled
// figure the unit's own and lets the mount turn, while a model on a carried unit does not count.
TEST_F(MoveSystemTest, AMountTurnsOnlyWhenTheUnitOrOneOfItsOwnFiguresHasAModel)
{
    struct Case {
        const char* name;
        bool figureIsOwn; // the figure with the model is an inner member, not a carried unit
        bool turns;
    };
    for (const Case& c : {Case{"own figure", true, true}, Case{"carried unit", false, false}}) {
        SCOPED_TRACE(c.name);
        battle.add<components::PositionComponent>(10).position = ax::Vec3{2.0f, 4.0f, 0.0f};
        battle.add<components::FacingComponent>(10).direction = ax::Vec2{0.0f, 1.0f};
        battle.add<components::ModelDrawComponent>(11);
        auto& links = battle.add<components::ChildLinksComponent>(10);
        components::ChildLink link;
        link.entity = 11;
        link.permanent = c.figureIsOwn;
        links.links.push_back(link);
        trees.requests().turretRequests.append(behaviours::TurretRequest{10, 0, 1.0f, 1.0f, 0.0f});
        move.update(false, kStep);
        const auto& f = battle.entities.getComponent<components::ChildLinksComponent>(10)->links[0].f;
        EXPECT_EQ(f[0] != 0.0f, c.turns);
        for (uint32_t id : {10u, 11u})
            battle.entities.destroyEntity(id, systems::kRemovedByScript);
    }
}

} // namespace move_system_test
