/*
 * Checks how off-map guns are lined up beyond their side's home edge, when they leave that line,
 * and which units count as waiting to arrive. The tests place units and guns, then load the
 * scenario or fire a battle event so that the system lays out its guns, and query it afterwards.
 * Positions changed directly in a component are followed by markDirty on the shared positions
 * before the system is asked again.
 */
#include "game/systems/SystemsFixture.h"

#include "components/DeploymentComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "staticmodel/WeaponSpec.h"
#include "systems/OffMapEntitySystem.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace off_map_entity_system_test {

using scripting::EventData;
using scripting::EventTypeId;

using vdl::test::kBlue;
using vdl::test::kRed;
// Used for both columns and rows; hex indexes run row by row, so 6 * kCols + 2 is column 2 of row
// 6.
constexpr int kCols = 8;

// Keeps the mod's action points entry and adds the setting that shows off-map artillery beside it.
const std::vector<std::pair<std::string, std::string>> kShowOffMap{
    {"\"actionPoints\": true", "\"actionPoints\": true, \"showOffMapArtillery\": true"}};

class OffMapTest : public ::testing::Test {
protected:
    // The edits shape the mod while battle is being built, before offMap reads it, so a derived
    // fixture has to choose them through this constructor.
    explicit OffMapTest(const std::vector<std::pair<std::string, std::string>>& edits = kShowOffMap)
        : battle(kCols, kCols, {}, "", edits)
    {
        battle.side(kBlue);
        battle.side(kRed);
        battle.recordEvents();
    }

    // A selectable unit of `side` on `hex`.
    uint32_t unit(uint32_t id, int hex, uint32_t side)
    {
        battle.unitAt(id, hex, side);
        battle.add<components::SelectableComponent>(id);
        return id;
    }
    // An off-map gun of `side`, standing off the map.
    uint32_t gun(uint32_t id, uint32_t side)
    {
        // Far from both edges' lines, so a test can tell whether the system has moved the gun.
        battle.add<components::PositionComponent>(id).position = ax::Vec3{-50.0f, -50.0f, 0.0f};
        battle.add<components::AllegianceComponent>(id).side = side;
        battle.add<components::SelectableComponent>(id);
        components::RangedWeaponLink link;
        link.weapon = &weapon;
        battle.add<components::RangedWeaponComponent>(id).links.push_back(link);
        return id;
    }
    ax::Vec3 where(uint32_t id) { return battle.entities.getComponent<components::PositionComponent>(id)->position; }
    components::HomeEdge edge(uint32_t side) { return battle.entities.getComponent<components::SideComponent>(side)->homeEdge; }

    vdl::test::SystemsBattle battle;
    staticmodel::RangedWeaponSpec weapon;
    systems::OffMapEntitySystem offMap{battle.entities, battle.events, battle.positions, battle.mod()};
};

TEST_F(OffMapTest, TheSideFurthestNorthGetsNorthAndItsGunsLineUpAboveTheMap)
{
    offMap.scenarioLoaded(*battle.world);
    unit(10, 6 * kCols + 2, kBlue);
    unit(20, 1 * kCols + 2, kRed);
    for (uint32_t id : {31u, 32u, 33u})
        gun(id, kBlue);
    battle.events.fire(EventData(EventTypeId::PreGameStart));

    EXPECT_EQ(edge(kBlue), components::HomeEdge::North);
    EXPECT_EQ(edge(kRed), components::HomeEdge::South);
    const ax::Vec2 low = battle.world->grid().minCorner();
    const ax::Vec2 high = battle.world->grid().maxCorner();
    // The guns stand 2 / sqrt(3), about 1.1547, apart, and the first is half of three spacings
    // left of the centre: -1.5 * 1.1547 = -1.7321. The others follow at -0.5 and +0.5 spacings, so
    // the line is not symmetrical about the centre.
    const float centre = (low.x + high.x) / 2.0f;
    EXPECT_NEAR(where(31).x, centre - 1.7320508f, 1e-5f);
    EXPECT_NEAR(where(32).x, centre - 0.57735026f, 1e-5f);
    EXPECT_NEAR(where(33).x, centre + 0.57735026f, 1e-5f);
    EXPECT_FLOAT_EQ(where(33).y, high.y + 1.0f);
    // One layout event covers all three guns.
    EXPECT_EQ(battle.firedOf(EventTypeId::OffMapLayout).size(), 1u);
}

TEST_F(OffMapTest, AnEnemyGunCountsForTheOtherSideOnlyWhileItsWeaponWasActive)
{
    battle.entities.getComponent<components::SideComponent>(kBlue)->homeEdge = components::HomeEdge::South;
    gun(31, kBlue);
    offMap.scenarioLoaded(*battle.world);
    EXPECT_TRUE(offMap.isOffMapFor(31, kBlue));
    EXPECT_FALSE(offMap.isOffMapFor(31, kRed));
    // The flag is set with no event and no new layout, so the next answer must come from the
    // weapon component as it stands when asked.
    battle.entities.getComponent<components::RangedWeaponComponent>(31)->firedLastTurn = true;
    EXPECT_TRUE(offMap.isOffMapFor(31, kRed));
    EXPECT_FLOAT_EQ(where(31).y, battle.world->grid().minCorner().y - 1.0f);
}

TEST_F(OffMapTest, ADeployedGunLeavesTheLineAtTheNextTurn)
{
    battle.entities.getComponent<components::SideComponent>(kBlue)->homeEdge = components::HomeEdge::North;
    gun(31, kBlue);
    offMap.scenarioLoaded(*battle.world);
    ASSERT_EQ(offMap.offMapEntities().size(), 1u);
    // Asks through the orders' interface, to show that it gives the same answer as the system's
    // own list.
    const orders::OffMapEntities& asked = offMap;
    EXPECT_TRUE(asked.isOffMapEntity(31));
    const staticmodel::Hex* hex = battle.world->hexAt(10);
    battle.entities.getComponent<components::PositionComponent>(31)->position = ax::Vec3{hex->centre().x, hex->centre().y, 0.0f};
    battle.positions.markDirty();
    // Standing on a hex does not take the gun off the line by itself in this test; the list is
    // checked after the turn starts.
    battle.events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_TRUE(offMap.offMapEntities().empty());
    EXPECT_FALSE(asked.isOffMapEntity(31));
}

// A unit waits to arrive while its Deployment has not put it on the map and it stands on no hex;
// a gun the system lines up beyond the edge stays a unit on show, and a unit placed before the
// battle, though not yet deployed, stands on its hex. Once it arrives it waits no more.
TEST_F(OffMapTest, AUnitWaitsToArriveOnlyOffTheHexesBeforeItsDeployment)
{
    battle.entities.getComponent<components::SideComponent>(kBlue)->homeEdge = components::HomeEdge::North;
    const auto deployment = [&](uint32_t id, bool deployed) {
        auto& made = battle.add<components::DeploymentComponent>(id);
        made.deployed = deployed;
        made.area = vdl::utils::StringPool::intern("north-road");
    };
    const auto offTheMap = [&](uint32_t id) {
        battle.add<components::PositionComponent>(id).position = ax::Vec3{-2.0f, 0.0f, 0.0f};
        battle.add<components::AllegianceComponent>(id).side = kBlue;
        battle.add<components::SelectableComponent>(id);
    };
    struct Case {
        const char* what;
        uint32_t id;
        bool waits;
    };
    unit(1, 10, kBlue);
    unit(2, 11, kBlue);
    deployment(2, false);
    offTheMap(3);
    deployment(3, false);
    offTheMap(4);
    deployment(4, true);
    offTheMap(5);
    gun(6, kBlue);
    deployment(6, false);
    gun(7, kBlue);
    // Loaded after the units are made, so that guns 6 and 7 are already lined up when the cases
    // are asked.
    offMap.scenarioLoaded(*battle.world);
    // Unit 3 is the one that waits, and its neighbours each change one condition: 2 stands on a
    // hex, 4 is deployed, 5 has no deployment and 6 is a gun in the line.
    const Case cases[] = {
        {"on a hex", 1, false},
        {"placed on a hex before the battle, not yet deployed", 2, false},
        {"off the hexes, not yet deployed", 3, true},
        {"off the hexes, deployed", 4, false},
        {"off the hexes without a deployment", 5, false},
        {"a gun lined up beyond the edge, not yet deployed", 6, false},
        {"a gun lined up beyond the edge", 7, false},
        {"no such entity", 99, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offMap.awaitsArrival(c.id), c.waits) << c.what;
    // Confirms that unit 6 was refused above while it really stood in the line.
    ASSERT_TRUE(offMap.isOffMapEntity(6)) << "the waiting gun is lined up";

    // It arrives as the deployment rules bring it: on its hex, deployed.
    const staticmodel::Hex* hex = battle.world->hexAt(12);
    battle.entities.getComponent<components::PositionComponent>(3)->position = ax::Vec3{hex->centre().x, hex->centre().y, 0.0f};
    battle.entities.getComponent<components::DeploymentComponent>(3)->deployed = true;
    battle.positions.markDirty();
    EXPECT_FALSE(offMap.awaitsArrival(3));
}

// Passes no edits, so the mod lacks the setting that shows off-map artillery.
class HiddenOffMapTest : public OffMapTest {
protected:
    HiddenOffMapTest() : OffMapTest({}) {}
};

TEST_F(HiddenOffMapTest, WithoutShowingOffMapArtilleryNothingIsLinedUp)
{
    battle.entities.getComponent<components::SideComponent>(kBlue)->homeEdge = components::HomeEdge::North;
    gun(31, kBlue);
    offMap.scenarioLoaded(*battle.world);
    EXPECT_TRUE(offMap.offMapEntities().empty());
    EXPECT_FALSE(offMap.isOffMapFor(31, kBlue));
    EXPECT_FALSE(offMap.isOffMapEntity(31));
    EXPECT_FLOAT_EQ(where(31).x, -50.0f);
    // Nothing lined up: a gun that waits to arrive is as any unit that waits.
    battle.add<components::DeploymentComponent>(31).deployed = false;
    // Gun 6 in the test above did not wait, being lined up; here no line exists, so the same
    // undeployed gun off the hexes does wait.
    EXPECT_TRUE(offMap.awaitsArrival(31));
}

} // namespace off_map_entity_system_test
