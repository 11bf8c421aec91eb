/*
 * Checks which hexes an eye sees, by single questions (sees, seesHex) and by the whole list
 * (hexesSeen), on a small map with known woods and hills. An eye carries its hex, level and range;
 * eyeOnHex takes the level from the map and the range from the turn counter. The fixture tests
 * share a prepared battle and build a query when they need one. The last test puts together its
 * own mod, map and store, because it needs the 3D sight rule switched on.
 */
#include "gamerules/SightQuery.h"

#include "components/SightBlockComponent.h"
#include "components/TurnCounterComponent.h"
#include "game/logic/RulesFixture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/WorldBuilder.h"
#include "staticmodel/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <limits>
#include <vector>

namespace {

using gamerules::SightEye;
using gamerules::SightLines;
using gamerules::SightQuery;
namespace map = vdl::test::map;

// The id of the entity that carries the turn counter. It must differ from the ids the tests give
// to other things, such as the sight block's 500.
constexpr state::EntityID kCounter = 900;

struct SightQueryTest : ::testing::Test {
    // Creates the turn counter on the first call and returns the same one afterwards, so a test
    // can change its range step by step.
    components::TurnCounterComponent& counter()
    {
        if (auto* existing = battle.entities.getComponent<components::TurnCounterComponent>(kCounter))
            return *existing;
        return battle.add<components::TurnCounterComponent>(kCounter);
    }
    SightQuery query() { return SightQuery(battle.mod(), *battle.world, battle.entities, battle.positions); }

    vdl::test::RulesBattle battle;
};

// The rules-map (tests/data/rules-map): row 0 open, woods on 12 and 13, a hill of level 1 on 27,
// 28, 38 and 47 around its level-2 top on 37.
TEST_F(SightQueryTest, SeesWithinRangeWhereTheLineIsClear)
{
    struct Case {
        SightEye eye;
        int32_t to;
        int32_t toLevel;
        bool seen;
        const char* why;
    };
    // An eye is written as hex, level, range and, where given, whether it needs a clear line. The
    // range includes its last hex: from hex 0 with range 3, hex 3 is seen and hex 4 is not.
    const Case cases[] = {
        {{0, 0, 9}, 9, 0, true, "along the open row"},
        {{0, 0, 3}, 3, 0, true, "at the edge of the range"},
        {{0, 0, 3}, 4, 0, false, "one hex beyond the range"},
        {{0, 0, 0}, 0, 0, true, "an eye sees its own hex at range 0"},
        {{10, 0, 9}, 14, 0, false, "the woods between block the line"},
        {{10, 0, 9, SightLines::Ignored}, 14, 0, true, "an eye that needs no line sees over them"},
        {{10, 0, 3, SightLines::Ignored}, 14, 0, false, "but not beyond its range"},
        {{36, 0, 9}, 39, 0, false, "the hill top between two low hexes"},
        {{map::kHillTop, 2, 9}, 30, 0, true, "from the hill top over low ground"},
        {{0, 0, 9}, -1, 0, false, "no hex"},
        {{-1, 0, 9}, 0, 0, false, "an eye off the map sees nothing"},
    };
    const SightQuery sight = query();
    for (const Case& c : cases)
        EXPECT_EQ(sight.sees(c.eye, c.to, c.toLevel), c.seen) << c.eye.hex << " -> " << c.to << ": " << c.why;
}

TEST_F(SightQueryTest, ASightBlockHidesTheHexesBehindIt)
{
    battle.placeAt(500, 4);
    battle.add<components::SightBlockComponent>(500).value = 1;
    // Must come before the query, so that the block just placed on hex 4 is known to it.
    battle.positions.markDirty();
    const SightEye eye{0, 0, 9};
    const std::vector<int32_t> seen = query().hexesSeen(eye);
    EXPECT_TRUE(std::count(seen.begin(), seen.end(), 4)) << "the blocking hex itself is seen";
    EXPECT_FALSE(std::count(seen.begin(), seen.end(), 9)) << "the row beyond it is not";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(SightQueryTest, TheTurnCountersRangeCapsEveryEye)
{
    // Has to be asked before the first call of counter(), which would create the turn counter
    // whose absence is tested here.
    EXPECT_EQ(gamerules::turnSightRange(battle.entities), std::numeric_limits<int32_t>::max()) << "no turn counter";
    counter().sightRange = 3;
    EXPECT_EQ(gamerules::turnSightRange(battle.entities), 3);
    // A value above the maximum comes back as the maximum, not as it was stored.
    counter().sightRange = components::TurnCounterComponent::kMaxSightRange + 30;
    EXPECT_EQ(gamerules::turnSightRange(battle.entities), components::TurnCounterComponent::kMaxSightRange);
}

// An eye on a hex stands at that hex's hill level, and it sees each hex at that hex's level: under
// the 3D sight rule, which draws the line between those heights, the hill top looks down on hexes
// an eye at ground level there does not see.
TEST(SightQueryEyeTest, AnEyeOnAHexStandsAtItsHillLevel)
{
    std::ifstream in(std::string(std::getenv("VANDREL_RESOURCE_DIR")) + "/data/mod.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string modText = text.str();
    modText.insert(modText.find('{') + 1, "\"use3DLineOfSight\": true,");
    vdl::test::ModText file(modText);
    vdl::test::ModFixture fixture(file.path());
    ASSERT_TRUE(fixture.mod.uses3DLineOfSight());
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder builder(fixture.mod, staticItems);
    std::string worldText = vdl::test::testDataText("rules-map/world.json");
    auto world = builder.build(worldText, "rules-map.json");
    ASSERT_TRUE(world);
    state::EntityManager entities;
    logic::PositionInfo positions(entities, fixture.mod);
    entities.setPositionInfo(positions);
    entities.attachWorld(*world);
    auto counter = std::make_unique<components::TurnCounterComponent>();
    // This range, not an argument, is what eyeOnHex hands to the eye below.
    counter->sightRange = 9;
    entities.addComponent(std::move(counter), kCounter);

    const SightEye top = gamerules::eyeOnHex(*world, entities, map::kHillTop);
    EXPECT_EQ(top.level, 2);
    EXPECT_EQ(top.range, 9);
    EXPECT_EQ(gamerules::eyeOnHex(*world, entities, 0).level, 0);
    // A hex off the map keeps its -1 in the eye, and such an eye sees nothing.
    EXPECT_EQ(gamerules::eyeOnHex(*world, entities, -1).hex, -1);

    const SightQuery sight(fixture.mod, *world, entities, positions);
    // Hex 38, of level 1, lies between the top and hex 39. Halfway, a straight line from level 2
    // down to 0 is at 1, while one from 0 to 0 stays at 0, below the slope.
    EXPECT_TRUE(sight.seesHex(top, 39)) << "down the far slope";
    EXPECT_FALSE(sight.sees(SightEye{map::kHillTop, 0, 9}, 39, 0)) << "an eye on the ground there does not";
    const std::vector<int32_t> fromTop = sight.hexesSeen(top);
    std::vector<int32_t> fromGround;
    // Puts the question to every hex in turn for the eye at ground level, as hexesSeen does for
    // the eye on top, so that the two counts can be compared.
    for (int32_t hex = 0; hex < world->hexCount(); ++hex) {
        if (sight.sees(SightEye{map::kHillTop, 0, 9}, hex, 0))
            fromGround.push_back(hex);
    }
    EXPECT_GT(fromTop.size(), fromGround.size());
}

} // namespace
