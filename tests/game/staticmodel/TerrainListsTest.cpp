/*
 * Builds the interpenetration, hex, secondary hex and hex side terrain lists from JSON written in
 * the tests and checks the values and the log lines that come out. The interpenetration list comes
 * first where a terrain list needs it, because the terrain constructors look up their type names
 * in it. Reading happens in the constructors, so a LogCapture has to exist before the list whose
 * reports it is to catch. A bad value mostly gives a default and a log line, while a malformed
 * interpenetration list throws InvalidDefinition.
 */
#include "support/LogCapture.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/SecondaryHexTerrainList.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

using namespace staticmodel;
using vdl::test::LogCapture;

namespace {

// Parse errors are not checked here, so a typo in a test's JSON shows up later as a failed
// expectation. The document keeps its own copies of the strings.
rapidjson::Document parseJson(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

// foot names horse before horse is defined, so names can be resolved only once the keys are known.
// 'Dragons' and 'Ogres' name no type, and horse lists foot under two keys to set them against each
// other.
const char* kTypes = R"({"foot":{"moving":["foot","Dragons"],"movingNoStop":["horse"],"moveCosts":{"horse":2.5,"Ogres":1}},
    "horse":{"moving":["foot"],"movingNoStop":["foot"],"movingCannotStop":["horse"],"morphIcon":"m","description":"d"},
    "woods":{"moving":[],"movingNoStop":[]}})";

} // namespace

TEST(InterpenetrationTypeListTest, RelationsAndCosts)
{
    LogCapture log;
    auto document = parseJson(kTypes);
    InterpenetrationTypeList types(document);
    ASSERT_EQ(types.size(), 3u);
    const auto* foot = types.find("foot");
    const auto* horse = types.find("horse");
    ASSERT_TRUE(foot && horse);
    EXPECT_EQ(foot->relationTo(foot->index()), InterpenetrationType::Moving);
    EXPECT_EQ(foot->relationTo(horse->index()), InterpenetrationType::MovingNoStop);
    EXPECT_FLOAT_EQ(foot->moveCostInto(horse->index()), 2.5f);
    // Index 2 is the last of the three types. foot gives no cost for it, so it reads 0; the cost
    // of 1 under the unknown 'Ogres' has not slipped onto it.
    EXPECT_FLOAT_EQ(foot->moveCostInto(2), 0.0f);
    // The key read last wins: movingNoStop over moving.
    EXPECT_EQ(horse->relationTo(foot->index()), InterpenetrationType::MovingNoStop);
    EXPECT_EQ(horse->relationTo(horse->index()), InterpenetrationType::MovingCannotStop);
    EXPECT_EQ(horse->morphIcon(), "m");
    EXPECT_EQ(types.nameOf(*horse), "horse");
    EXPECT_EQ(types.find("dragons"), nullptr);
    EXPECT_TRUE(log.contains("Interpenetration types list: Unrecognised value 'Dragons'"));
    EXPECT_TRUE(log.contains("Interpenetration types list: Unrecognised value 'Ogres'"));
}

TEST(InterpenetrationTypeListTest, MalformedListsThrowTheirReason)
{
    // The fourth case leaves 'moving' out and expects the same reason as the third, where it is an
    // object: a missing key counts as one of the wrong type.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[]", "Overall interpenetration type is not an object"},
        {R"({"a":"walks"})", "Interpenetration type is not an object"},
        {R"({"a":{"moving":{},"movingNoStop":[]}})", "Interpenetration type 'moving' is not an array"},
        {R"({"a":{"movingNoStop":[]}})", "Interpenetration type 'moving' is not an array"},
        {R"({"a":{"moving":[],"movingNoStop":3}})", "Interpenetration type 'movingNoStop' is not an array"},
    };
    for (const auto& c : cases) {
        auto document = parseJson(c.text);
        try {
            InterpenetrationTypeList types(document);
            // Reached when the constructor returns normally; without it, a list wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const InvalidDefinition& fault) {
            // STREQ compares the characters; EXPECT_EQ on two char pointers would compare
            // addresses.
            EXPECT_STREQ(fault.what(), c.reason);
        }
    }
}

TEST(TerrainListsTest, HexTerrainsTakeTheFirstFiveEntries)
{
    auto document = parseJson(R"([{"tilename":"a"},{"tilename":"b","blocksLineOfSight":true},{"tilename":"c"},{"tilename":"d"},
        {"tilename":"e"},{"tilename":"f"},{"tilename":"g"}])");
    // The place in the array picks the terrain: "b" at index 1 is Beach, "e" at index 4 is
    // Blocked.
    HexTerrainList terrains(document);
    EXPECT_EQ(terrains.get(HexTerrainType::Blocked)->tileName(), "e");
    EXPECT_TRUE(terrains.get(HexTerrainType::Beach)->blocksLineOfSight());
    // "f" stands at index 5 of the array, yet the lookup gives null, so entries past the fifth are
    // dropped.
    EXPECT_EQ(terrains.get(static_cast<HexTerrainType>(5)), nullptr);
}

TEST(TerrainListsTest, SecondaryTerrainsReadEachKey)
{
    LogCapture log;
    auto types = parseJson(kTypes);
    InterpenetrationTypeList interpenetration(types);
    auto document = parseJson(R"({"LightWoods":{"ends-movement":null,"soft-cover":"Thick","tiles":"Overlay",
        "interpenetrationtype":"woods","num-trees":[2,4],"cost":2},
        "Fields":{"ends-movement":"Sometimes","hard-cover":"Full","tiles":"Dotted","interpenetrationtype":"meadow"}})");
    SecondaryHexTerrainList list(document, interpenetration);
    const auto* woods = list.get(SecondaryHexTerrainType::LightWoods);
    EXPECT_EQ(woods->name(), "lightwoods");
    EXPECT_EQ(woods->endsMovement(), TerrainEndsMovement::None);
    // An unknown word does not refuse the terrain: it is logged and the cover falls back to None.
    EXPECT_EQ(woods->softCover(), TerrainCover::None);
    EXPECT_TRUE(log.contains("Unrecognised soft-cover value: 'Thick'"));
    // The very object of the interpenetration list is handed out, so that list has to outlive the
    // pointers taken from here.
    EXPECT_EQ(woods->interpenetrationType(), interpenetration.find("woods"));
    // Index 1 of [2,4] is 4. Beyond either end the answer is 3, not the nearest entry, which would
    // be 4 for index 5 and 2 for -1.
    EXPECT_EQ(woods->treeCount(1), 4);
    EXPECT_EQ(woods->treeCount(5), 3);
    EXPECT_EQ(woods->treeCount(-1), 3);
    const auto* fields = list.get(SecondaryHexTerrainType::Fields);
    EXPECT_TRUE(log.contains("Unrecognised ends-movement value: 'Sometimes'"));
    EXPECT_TRUE(log.contains("Unrecognised tiles value: 'Dotted'"));
    EXPECT_EQ(fields->hardCover(), TerrainCover::Full);
    EXPECT_EQ(fields->interpenetrationType(), nullptr);
    // Marsh has no entry in the JSON, yet it gets an object with defaults, among them a cost of 1.
    const auto* marsh = list.get(SecondaryHexTerrainType::Marsh);
    EXPECT_FLOAT_EQ(marsh->movementCost(), 1.0f);
    EXPECT_EQ(marsh->endsMovement(), TerrainEndsMovement::None);
    EXPECT_FALSE(list.get(SecondaryHexTerrainType::None)->hasSecondaryTerrain());
    EXPECT_TRUE(secondaryTerrainBlocksSight(SecondaryHexTerrainType::MediumWoods));
    EXPECT_FALSE(secondaryTerrainBlocksSight(SecondaryHexTerrainType::Marsh));
}

TEST(TerrainListsTest, HexSideTerrainsCorrectTheirDrawModes)
{
    LogCapture log;
    auto types = parseJson(kTypes);
    InterpenetrationTypeList interpenetration(types);
    auto document = parseJson(R"({"Road":{"drawmode":"EdgeNonJoining"},"Hedge":{"drawmode":"Overlay64"},
        "Palisade":{"drawmode":"EdgeNonJoining","soft-cover":"Total"},
        "Trail":{"drawmode":"Overlay64","interpenetrationtype":"foot"},"Railroad":{"drawmode":"Overlay64","interpenetrationtype":"nope"},
        "Fence":{"drawmode":"EdgeNonJoining","hexterraineffect":"OnEnter","cost":3},
        "Stream":{"drawmode":"Squiggle","hexterraineffect":"Always"}})");
    HexSideTerrainList list(document, interpenetration);
    // The replacement depends on the type, and is not simply the first valid option: Road gets the
    // second of its two, Hedge the second of its three.
    EXPECT_EQ(list.get(HexSideTerrainType::Road)->drawMode(), HexSideTerrainDrawMode::Overlay64);
    EXPECT_TRUE(log.contains("Hex side terrain 'Road': Invalid draw mode 'EdgeNonJoining' (valid options are: 'WholeHex64', 'Overlay64')"));
    EXPECT_EQ(list.get(HexSideTerrainType::Hedge)->drawMode(), HexSideTerrainDrawMode::EdgeNonJoining);
    EXPECT_TRUE(log.contains("Hex side terrain 'Hedge': Invalid draw mode 'Overlay64' (valid options are: "
                             "'EdgeJoiningNonDirected', 'EdgeNonJoining', 'EdgeStream')"));
    EXPECT_EQ(list.get(HexSideTerrainType::Palisade)->drawMode(), HexSideTerrainDrawMode::EdgeJoiningDirected);
    EXPECT_TRUE(log.contains("Hex side terrain 'Palisade': Invalid draw mode 'EdgeNonJoining' (must be 'EdgeJoiningDirected')"));
    EXPECT_TRUE(log.contains("Hex side terrain 'Palisade': Invalid soft-cover value 'Total'"));
    // 'foot' is a real type, but a side with the 'Path' effect may not have one, so it is dropped
    // and reported.
    EXPECT_EQ(list.get(HexSideTerrainType::Trail)->interpenetrationType(), nullptr);
    EXPECT_TRUE(log.contains("Hex side terrain 'Trail': An interpenetrationType was set, but this is invalid for side "
                             "terrain with the 'Path' effect."));
    // 'nope' names no type in kTypes, so nothing was set that this message could complain about.
    EXPECT_FALSE(log.contains("'Railroad': An interpenetrationType"));
    const auto* fence = list.get(HexSideTerrainType::Fence);
    // Unlike Trail's type, the effect is kept although it is reported as invalid.
    EXPECT_EQ(fence->hexTerrainEffect(), TerrainEndsMovement::OnEnter);
    EXPECT_TRUE(log.contains("Hex side terrain 'Fence': A hex terrain effect was set, but this is invalid for side "
                             "terrain with the 'EdgeNonDirected' effect."));
    EXPECT_TRUE(log.contains("Hex side terrain 'Fence': Obsolete key 'cost'"));
    const auto* stream = list.get(HexSideTerrainType::Stream);
    EXPECT_EQ(stream->drawMode(), HexSideTerrainDrawMode::None); // an unknown draw mode is None, silently
    EXPECT_TRUE(log.contains("Hex side terrain 'Stream': Invalid hexterraineffect value 'Always'"));
    // Types without an entry: their lower-case name, corrected silently.
    const auto* ditch = list.get(HexSideTerrainType::Ditch);
    EXPECT_EQ(ditch->displayName(), "ditch");
    EXPECT_EQ(ditch->drawMode(), HexSideTerrainDrawMode::Overlay64);
    EXPECT_EQ(list.get(HexSideTerrainType::EdgeRiver)->drawMode(), HexSideTerrainDrawMode::EdgeNonJoining);
    EXPECT_FALSE(log.contains("'EdgeRiver'"));
    const auto perType = list.collectPerType();
    // One slot per side type, indexed by the enum value. Trail's is null because its type was
    // dropped above.
    EXPECT_EQ(perType.size(), 14u);
    EXPECT_EQ(perType[static_cast<int>(HexSideTerrainType::Trail)], nullptr);
}
