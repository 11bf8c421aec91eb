/*
 * Drives a ControlPointSystem on a 6 by 6 battle and checks who owns a single point, which picture
 * it shows and which capture event goes out. Setup writes straight to components, then a load
 * call, a ChangeHexes event or the removal of a unit makes the system act, and the result is read
 * back through owner(), sprite() and the recorded events. A component written by hand raises no
 * event, so move() has to mark the positions as changed and fire the event itself.
 */
#include "game/systems/SystemsFixture.h"

#include "art/ModelResourceManager.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ControlPointComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/StaticDrawComponent.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpec.h"
#include "systems/ControlPointSystem.h"
#include "utils/StringPool.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using scripting::EventData;
using scripting::EventTypeId;
using vdl::utils::StringPool;

using vdl::test::kBlue;
using vdl::test::kRed;
constexpr uint32_t kPoint = 50;
constexpr int kHex = 12;

class ControlPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The code is the part between the dash and the extension of an owned point's picture:
        // flag plus blue gives flag-blue.png. Red gets no spec here, and no case reads the picture
        // of a red point.
        blueSpec.code = "blue";
        battle.side(kBlue).sideSpec = &blueSpec;
        battle.side(kRed);
        battle.recordEvents();
        // The point is an entity with an allegiance, like a unit, but to no side. owner() and
        // sprite() dereference their components without a check, so both must be there before
        // either helper is used.
        battle.unitAt(kPoint, kHex, components::kNoSide);
        auto& point = battle.add<components::ControlPointComponent>(kPoint);
        point.baseStaticDrawName = StringPool::intern("flag");
        battle.add<components::StaticDrawComponent>(kPoint);
    }

    components::ControlPointComponent& point() { return *battle.entities.getComponent<components::ControlPointComponent>(kPoint); }
    uint32_t owner() { return battle.entities.getComponent<components::AllegianceComponent>(kPoint)->side; }
    std::string sprite() { return StringPool::c_str(battle.entities.getComponent<components::StaticDrawComponent>(kPoint)->middleImage); }
    // A unit that can capture and defend: it moves, has hit points and a behaviour tree.
    uint32_t unit(uint32_t id, int hex, uint32_t side, float lift = 0.0f, bool defends = true)
    {
        battle.unitAt(id, hex, side, lift);
        battle.add<components::MobilityComponent>(id);
        battle.add<components::HitPointsComponent>(id).c = 4;
        if (defends)
            battle.add<components::BehaviourTreeComponent>(id);
        return id;
    }
    // Puts the unit at the centre of the target hex, then reports the change. The positions are
    // marked dirty before the event goes out, so that a handler asking who stands in the hex gets
    // the new answer. The from value reaches only the event; it is not compared with the unit's
    // real place.
    void move(uint32_t id, int from, int to)
    {
        const staticmodel::Hex* cell = battle.world->hexAt(to);
        battle.entities.getComponent<components::PositionComponent>(id)->position.x = cell->centre().x;
        battle.entities.getComponent<components::PositionComponent>(id)->position.y = cell->centre().y;
        battle.positions.markDirty();
        battle.events.fire(EventData::make(EventTypeId::ChangeHexes, id, int32_t{from}, int32_t{to}));
    }

    vdl::test::SystemsBattle battle{6, 6};
    staticmodel::SideSpec blueSpec;
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;
    // Takes references to the members above, so it has to stay below them: members are built from
    // top to bottom and destroyed in reverse.
    systems::ControlPointSystem points{battle.entities, battle.events, modelSpecs, modelResources, battle.positions};
};

TEST_F(ControlPointTest, AUnitOnTheGroundCapturesAndTheFlagTakesItsSideCode)
{
    points.scenarioLoaded(*battle.world);
    EXPECT_EQ(sprite(), "flag.png") << "a neutral point uses the base name alone";
    unit(10, kHex - 1, kBlue);
    move(10, kHex - 1, kHex);
    EXPECT_EQ(owner(), kBlue);
    EXPECT_EQ(sprite(), "flag-blue.png");
    using F = vdl::test::SystemsBattle::Fired;
    EXPECT_EQ(battle.firedOf(EventTypeId::ControlPointCapture), (std::vector<F>{{EventTypeId::ControlPointCapture, kPoint, 10}}));
}

TEST_F(ControlPointTest, AircraftAndCapturedByTriggersOnlyPointsDoNotChangeHands)
{
    points.scenarioLoaded(*battle.world);
    unit(10, kHex - 1, kBlue, 2.0f);
    move(10, kHex - 1, kHex);
    EXPECT_EQ(owner(), components::kNoSide) << "an aircraft flies over";

    // Set after the load, so the system has to look at the flag when a unit arrives. Unit 11 is on
    // the ground and would otherwise take the neutral point.
    point().capturedByTriggersOnly = true;
    unit(11, kHex - 1, kRed);
    move(11, kHex - 1, kHex);
    EXPECT_EQ(owner(), components::kNoSide);
}

TEST_F(ControlPointTest, OnlyOwnersWithABehaviourTreeDefend)
{
    battle.entities.getComponent<components::AllegianceComponent>(kPoint)->side = kRed;
    points.scenarioLoaded(*battle.world);
    unit(20, kHex, kRed);
    unit(10, kHex - 1, kBlue);
    move(10, kHex - 1, kHex);
    EXPECT_EQ(owner(), kRed);

    battle.entities.removeComponent(20, components::ComponentType::BehaviourTree);
    // From and to are the same hex: nothing moves, but the event makes the system judge the point
    // again, now with unit 20 present but unable to defend.
    move(10, kHex, kHex);
    EXPECT_EQ(owner(), kBlue);
}

TEST_F(ControlPointTest, LeavingReleasesANeutralWhenVacatedPointButRemovalOnlyWhenTheSideIsGone)
{
    point().neutralWhenVacated = true;
    points.scenarioLoaded(*battle.world);
    battle.systems.addSystem(points);
    unit(10, kHex, kBlue);
    unit(11, kHex, kBlue);
    // Units 10 and 11 were put in the hex without a ChangeHexes event, so the owner is set by
    // hand.
    battle.entities.getComponent<components::AllegianceComponent>(kPoint)->side = kBlue;

    battle.entities.destroyEntity(10, systems::kRemovedDestroyed);
    EXPECT_EQ(owner(), kBlue) << "another blue unit remains";
    battle.entities.destroyEntity(11, systems::kRemovedDestroyed);
    EXPECT_EQ(owner(), components::kNoSide);

    battle.entities.getComponent<components::AllegianceComponent>(kPoint)->side = kBlue;
    unit(12, kHex, kBlue);
    unit(13, kHex, kBlue);
    move(12, kHex, kHex + 1);
    EXPECT_EQ(owner(), components::kNoSide) << "leaving releases the point even with a unit of the side still there";
}

TEST_F(ControlPointTest, ALoadGivesThePointToTheLastOccupierInTheHex)
{
    unit(10, kHex, kBlue);
    unit(11, kHex, kRed);
    points.scenarioLoaded(*battle.world);
    EXPECT_EQ(owner(), kRed);
}

// A saved game goes on with the owners it was saved with, dressed for them: a point that went
// neutral when one unit left a stack stays neutral under the rest of the stack, and a point no
// unit stands on keeps its side.
TEST_F(ControlPointTest, ASavedGameKeepsTheOwnersItWasSavedWith)
{
    point().neutralWhenVacated = true;
    unit(10, kHex, kBlue);
    points.savedGameLoaded(*battle.world);
    EXPECT_EQ(owner(), components::kNoSide);
    EXPECT_EQ(sprite(), "flag.png");

    battle.entities.removeComponent(10, components::ComponentType::Position);
    battle.positions.markDirty();
    battle.entities.getComponent<components::AllegianceComponent>(kPoint)->side = kBlue;
    // The hex is empty and the point is still neutralWhenVacated, yet being empty at a load does
    // not count as being left.
    points.savedGameLoaded(*battle.world);
    EXPECT_EQ(owner(), kBlue);
    EXPECT_EQ(sprite(), "flag-blue.png");
}

} // namespace
