/*
 * Builds worlds from JSON texts through WorldFixture and checks the hexes, areas, deployment
 * points and static items that come out. A text that cannot be used gives a null world with the
 * reason in the log, so the failure tests pair the two checks. Unknown keys with plain values are
 * skipped, while wrong counts, types and ranges refuse the file. Static items are looked up by
 * spec name in the sample mod and may change the terrain of the hex they stand on.
 */
#include "StaticModelFixtures.h"

#include "staticmodel/DeploymentPoint.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/StaticItemSpec.h"
#include "utils/Files.h"

#include <gtest/gtest.h>

#include <algorithm>

using staticmodel::HexTerrainType;
using staticmodel::SecondaryHexTerrainType;
using vdl::test::LogCapture;
using vdl::test::worldText;

namespace {

// GoogleTest makes a new fixture for each test, but the builds inside one test share its mod and
// item specs. The fixture outlives the test body, and so the worlds built there.
struct WorldBuilderTest : ::testing::Test {
    vdl::test::WorldFixture fixture;
};

} // namespace

TEST_F(WorldBuilderTest, ReadsAMinimalMap)
{
    // The second hex has index 1: the list runs along the row. "t" is the terrain and "e" the
    // height; hsttc may be left out.
    auto world = fixture.build(R"({"map":{"cols":2,"rows":1,"hexes":[{},{"t":2,"e":3}]}})");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->hexCount(), 2);
    const auto& hex = *world->hexAt(1);
    EXPECT_EQ(hex.terrainType(), HexTerrainType::Water);
    EXPECT_EQ(hex.terrain().type(), HexTerrainType::Water);
    EXPECT_EQ(hex.height(), 3);
    // Direction 4 leads to the hex one column back in the same row.
    EXPECT_EQ(hex.neighbour(4), world->hexAt(0));
    EXPECT_EQ(hex.col(), 1);
    EXPECT_EQ(hex.row(), 0);
    // From here on, the defaults for keys that this text leaves out.
    EXPECT_TRUE(world->isHumanFirst());
    EXPECT_FALSE(world->safFlag());
    EXPECT_EQ(world->baseTerrain(), nullptr);
    EXPECT_EQ(world->name(), "test-world.json");
    EXPECT_EQ(world->grid().world(), world.get());
    EXPECT_EQ(world->hexAt(2), nullptr);
    EXPECT_EQ(world->hexAt(-1), nullptr);
}

TEST_F(WorldBuilderTest, ReadsFlagsAreasDeploymentsAndDepf)
{
    // Names and ids are repeated on purpose of the checks below: for areas the first entry wins,
    // for deployment points and depf the later one.
    const std::string extra = R"(,"humanfirst":false,"genre":"napoleonic",
        "areas":{"ford":[3,4,4],"empty":[],"ford":[1],"left":[0,5]},
        "dep":[{"id":7,"n":"north","pos":[1.5,2]},{"id":8,"n":"north-east","pos":[-1,2.5,3,9],"f":[1,0.5],"al":2},
               {"id":7,"n":"north","pos":[2,2]}],
        "depf":{"north":3,"south":4,"north":5})";
    std::string text = worldText(3, 2, "", extra);
    // worldText adds its extra members at the top level, but these two belong inside "map", so
    // they are inserted ahead of hsttc.
    text.replace(text.find("\"hsttc\""), 0, R"("saf":1,"baseterrain":"green",)");
    auto world = fixture.build(text);
    ASSERT_TRUE(world);
    EXPECT_FALSE(world->isHumanFirst());
    EXPECT_TRUE(world->safFlag());
    // Interning the same text gives the same pooled string, so the two can be compared directly.
    EXPECT_EQ(world->baseTerrain(), vdl::utils::StringPool::intern("green"));

    const auto* ford = world->findArea("ford");
    ASSERT_TRUE(ford);
    EXPECT_EQ(ford->index(), 0);
    // The repeated 4 is merged, and the second "ford" with hex 1 has added nothing.
    EXPECT_EQ(ford->hexes(), (std::set<int32_t>{3, 4}));
    EXPECT_EQ(world->findArea("empty"), nullptr);
    ASSERT_TRUE(world->findArea("left"));
    // The empty area is not made and uses up no index, so "left" follows "ford" directly.
    EXPECT_EQ(world->findArea("left")->index(), 1);
    std::vector<const staticmodel::Area*> areas;
    world->areasContainingHex(4, areas);
    EXPECT_EQ(areas, (std::vector<const staticmodel::Area*>{ford}));
    areas.clear();
    world->areasWithPrefix("l", areas);
    EXPECT_EQ(areas.size(), 1u);

    auto everything = world->deploymentsContaining("");
    EXPECT_EQ(everything.size(), 2u);
    auto north = world->deploymentsNamed("north", -1);
    ASSERT_EQ(north.size(), 1u);
    EXPECT_EQ(north[0]->id, 7);
    EXPECT_FLOAT_EQ(north[0]->position.x, 2.0f); // the later point 7 replaced the earlier
    EXPECT_FLOAT_EQ(north[0]->facing.y, 1.0f);
    auto east = world->deploymentsContaining("east");
    ASSERT_EQ(east.size(), 1u);
    // The first three numbers of pos are x, y and z; the fourth, 9, is ignored.
    EXPECT_FLOAT_EQ(east[0]->position.x, -1.0f);
    EXPECT_FLOAT_EQ(east[0]->position.y, 2.5f);
    EXPECT_FLOAT_EQ(east[0]->position.z, 3.0f);
    EXPECT_FLOAT_EQ(east[0]->facing.x, 1.0f);
    EXPECT_FLOAT_EQ(east[0]->facing.y, 0.5f);
    EXPECT_EQ(east[0]->al, 2);
    EXPECT_EQ(world->deploymentsNamed("north-east", 2).size(), 1u);

    EXPECT_EQ(world->depfValue("north"), 5);
    EXPECT_EQ(world->depfValue("south"), 4);
    // -1 means that the name has no entry.
    EXPECT_EQ(world->depfValue("west"), -1);
}

TEST_F(WorldBuilderTest, FirstDeploymentPointKeepsItsDefaults)
{
    // With two numbers in pos and neither "f" nor "al", z stays 0, the facing is (0, 1) and al is
    // -1.
    auto world = fixture.build(worldText(2, 2, "", R"(,"dep":[{"id":7,"n":"north","pos":[1.5,2]}])"));
    ASSERT_TRUE(world);
    auto points = world->deploymentsContaining("nor");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points[0]->position.x, 1.5f);
    EXPECT_FLOAT_EQ(points[0]->position.y, 2.0f);
    EXPECT_FLOAT_EQ(points[0]->position.z, 0.0f);
    EXPECT_FLOAT_EQ(points[0]->facing.x, 0.0f);
    EXPECT_FLOAT_EQ(points[0]->facing.y, 1.0f);
    EXPECT_EQ(points[0]->al, -1);
}

TEST_F(WorldBuilderTest, StaticItemsPlaceTheirTerrainAndUnknownSpecsAreDropped)
{
    LogCapture log;
    // The orchard of the sample mod brings LightWoods; hex 1 has DenseWoods already.
    const std::string items = R"(,"staticitems":[{"spec":"orchard","pos":[0,0]},{"spec":"orchard","pos":[1.1547005,0,0]},
        {"spec":"no-such-item","pos":[0,1]},{"spec":"farmhouse","pos":[0.5,1.0]}])";
    // Hex 1 starts with dense woods, and the second orchard's x of 1.1547005 lands on it, which
    // brings about the clash checked below.
    auto world = fixture.build(worldText(2, 2, R"({},{"t2":2},{},{})", items));
    ASSERT_TRUE(world);
    EXPECT_TRUE(log.contains("Could not find a StaticItem called 'no-such-item'"));
    // Four items less the unknown one. Later items move up, so the farmhouse is at index 2 and not
    // 3.
    ASSERT_EQ(world->staticItemCount(), 3u);
    EXPECT_EQ(world->staticItemAt(0).spec->name(), "orchard");
    EXPECT_EQ(world->staticItemAt(2).spec->name(), "farmhouse");
    EXPECT_EQ(world->hexAt(0)->secondaryType(), SecondaryHexTerrainType::LightWoods);
    EXPECT_EQ(world->hexAt(0)->secondaryTerrain().name(), "lightwoods");
    // A clash keeps the hex's own terrain and, in the Napoleonic era, is reported.
    EXPECT_EQ(world->hexAt(1)->secondaryType(), SecondaryHexTerrainType::DenseWoods);
    EXPECT_TRUE(log.contains("Tried to put a StaticItem with secondary hex terrain type 'lightwoods' on a hex with "
                             "secondary hex terrain type 'densewoods'"));
}

TEST_F(WorldBuilderTest, ReportsWhyAFileGivesNoWorld)
{
    // 65536 x 65536 is 2 to the power 32, which wraps to 0 in 32 bits and would then agree with
    // the empty hex list. Terrain 5 is the first number past the five hex terrains, and 1e308 fits
    // a double but not a float. A 2 x 1 map is tried with one hex too few and one too many.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"map":{"cols":2,"rows":1}})", "WorldBuilder: No grid found"},
        {"", "WorldBuilder: Can't parse 'test-world.json': error 'The document is empty.'   line 1, col 1"},
        {"{\"map\":{\"cols\":2,\n\"rows\":1,\n\"hexes\":[{},{}", "WorldBuilder: Can't parse 'test-world.json': error "},
        {R"({"map":{"cols":2,"rows":1,"hexes":[{},{}]},"staticitems":[{"spec":""}]})", "Empty string for spec"},
        {R"({"map":{"cols":2,"rows":1,"hexes":[{},{}]},"other":[1]})", "Terminate parsing due to Handler error."},
        {R"({"map":{"cols":2,"rows":1,"hexes":[{},{}]},"other":{"a":1}})", "WorldBuilder: Unrecognised object key 0"},
        {R"({"map":{"cols":2,"rows":1,"hexes":[{}]}})", "describes 1 hexes, but its 2 x 1 map needs 2"},
        {R"({"map":{"cols":2,"rows":1,"hexes":[{},{},{}]}})", "WorldBuilder: More hexes than the 2 x 1 map holds"},
        {R"({"map":{"cols":0,"rows":1,"hexes":[]}})", "WorldBuilder: Invalid map dimensions."},
        {R"({"map":{"cols":65536,"rows":65536,"hexes":[]}})", "WorldBuilder: Invalid map dimensions."},
        {R"({"map":{"cols":1,"rows":1,"hexes":[{"t":5}]}})", "WorldBuilder: Invalid hex terrain type 5 in hex 0"},
        {R"({"map":{"cols":1,"rows":1,"hexes":[{"t2":9}]}})", "WorldBuilder: Invalid secondary hex terrain type 9 in hex 0"},
        {R"({"map":{"cols":1,"rows":1,"hsttc":15,"hexes":[{}]}})", "WorldBuilder: Invalid hsttc 15"},
        {R"({"map":{"cols":1,"rows":1,"hexes":[{}],"hexes":[{}]}})", "WorldBuilder: The map has a second hex list"},
        {R"([])", "WorldBuilder: Can't parse"},
        // Heights the line of sight subtracts, and places a float cannot hold.
        {R"({"map":{"cols":1,"rows":1,"hexes":[{"e":2147483647}]}})",
            "WorldBuilder: Can't parse 'test-world.json': elevation 'e' 2147483647 of hex 0 is out of range (-100000 to 100000)"},
        {R"({"map":{"cols":1,"rows":1,"hexes":[{"e":-2147483648}]}})",
            "WorldBuilder: Can't parse 'test-world.json': elevation 'e' -2147483648 of hex 0 is out of range"},
        {R"({"map":{"cols":1,"rows":1,"hexes":[{}]},"staticitems":[{"spec":"tree","pos":[1e308,0.5,0.5]}]})",
            "WorldBuilder: Can't parse 'test-world.json': coordinate 1e+308 is out of range"},
    };
    for (const auto& c : cases) {
        // A new log for each case keeps an earlier message from matching, while the fixture is
        // shared, so a failed build must not disturb the next one.
        LogCapture log;
        EXPECT_EQ(fixture.build(c.text), nullptr) << c.text;
        EXPECT_TRUE(log.contains(c.message)) << c.text;
    }
}

TEST_F(WorldBuilderTest, ParseErrorsCarryLineAndColumn)
{
    LogCapture log;
    // On the third line twelve characters stand before the x: four blanks, six for the quoted key,
    // a colon and a blank. That gives col 12.
    EXPECT_EQ(fixture.build("{\"map\":\n  {\"cols\": 2,\n    \"rows\": x}}"), nullptr);
    EXPECT_TRUE(log.contains("error 'Invalid value.'   line 3, col 12")) << log.lines().back();
}

TEST_F(WorldBuilderTest, UnknownKeysAreReportedAndSkipped)
{
    LogCapture log;
    // Both unknown keys hold plain values. An unknown key with a list or an object refuses the
    // file instead, as the cases of ReportsWhyAFileGivesNoWorld show. Were the 4 taken for "t",
    // the hex would be Blocked.
    auto world = fixture.build(R"({"map":{"cols":1,"rows":1,"hexes":[{"t":2,"zz":4}]},"colour":true})");
    ASSERT_TRUE(world);
    EXPECT_TRUE(log.contains("WorldBuilder: Unrecognised string 'zz'"));
    EXPECT_TRUE(log.contains("WorldBuilder: Unrecognised string 'colour'"));
    // The unknown key's value is not taken for the key before it.
    EXPECT_EQ(world->hexAt(0)->terrainType(), HexTerrainType::Water);
}

TEST_F(WorldBuilderTest, NumbersBeyondThirtyTwoBitsAreIgnored)
{
    // 5000000000 exceeds even the unsigned 32-bit limit of 4294967295, so "e" keeps its default 0
    // and the "t" after it is still read. A height that fits 32 bits but is too large refuses the
    // file.
    auto world = fixture.build(R"({"map":{"cols":1,"rows":1,"hexes":[{"e":5000000000,"t":1}]}})");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->hexAt(0)->height(), 0);
    EXPECT_EQ(world->hexAt(0)->terrainType(), HexTerrainType::Beach);
}

TEST_F(WorldBuilderTest, TruncatedSampleWorldsNeverBuild)
{
    std::string text = vdl::utils::readTextFile(vdl::utils::getExecutableDirectory() +
        "data/data-packs/core/scenarios/standard/quatre-bras/world.json");
    // With an empty text the loop below would not run once and the test would pass without
    // checking anything.
    ASSERT_FALSE(text.empty());
    // Steps of 97 sample the cuts to save time. The bound leaves at least two characters off, so a
    // closing brace is lost even if the file ends with a newline; adding 1 to length avoids
    // subtracting from an unsigned size.
    for (std::size_t length = 0; length + 1 < text.size(); length += 97) {
        std::string cut = text.substr(0, length);
        EXPECT_EQ(fixture.build(cut), nullptr) << length;
    }
}
