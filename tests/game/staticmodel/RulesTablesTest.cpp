/*
 * Feeds small JSON texts to the rule tables, troop lists, campaign and pack lists and achievement
 * definitions, and checks what each makes of good, odd and absent data. Apart from the combat
 * result lookups, a test parses its text, builds the object from the document and then asks it for
 * entries by index or name. Faults are met in two ways: some fall back to a default such as the
 * entry's own name, while others throw InvalidDefinition or leave the entry out. Where a fault is
 * only logged, a LogCapture created beforehand collects the message to be checked.
 */
#include "support/LogCapture.h"
#include "staticmodel/NapoleonicCloseModifierTable.h"
#include "staticmodel/TankModifierTable.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/AncientCloseModifierTable.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/NapoleonicMoraleModifierTable.h"
#include "staticmodel/NapoleonicRangedModifierTable.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

using namespace staticmodel;
using vdl::test::LogCapture;

namespace {

// Returns the document by move, since a rapidjson Document cannot be copied. A text that does not
// parse leaves the root null instead of raising an error here.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

} // namespace

TEST(TroopListTest, NapoleonicTypesReadModifiersOrFallBack)
{
    LogCapture log;
    // The Infantry modifiers cover the readings in turn: "n" gives 10000, -2 stays, the unknown
    // "x" is logged and gives 0, and 2.7 is cut to 2.
    auto document = parse(R"({
        "Infantry":{"description":"Foot","abbr":"Inf","modifiers":[1,"n",-2,"x",0,0,0,0,2.7]},
        "Artillery":{"description":"Guns","abbr":7,"modifiers":[5,5,5,5,5,5,5,5,5]},
        "Wagons":"none", "Ships":{"description":"s","abbr":"S","modifiers":[]}, "Camps":5,
        "ArmouredCavalry":6,"HeavyCavalry":7,"Lancers":8,"LightCavalry":9})");
    // "Ships" has too few modifiers: a structural fault.
    EXPECT_THROW(NapoleonicTroopList{&document}, InvalidDefinition);
    // A number in place of the object is tolerated where an object with an empty modifier list is
    // not, so the same document now loads.
    document["Ships"].SetInt(0);
    NapoleonicTroopList troops(&document);
    const auto* infantry = troops.troopType(0);
    EXPECT_EQ(infantry->description(), "Foot");
    EXPECT_EQ(infantry->modifierAgainst(1), 10000);
    EXPECT_EQ(infantry->modifierAgainst(2), -2);
    EXPECT_EQ(infantry->modifierAgainst(3), 0);
    EXPECT_EQ(infantry->modifierAgainst(8), 2);
    EXPECT_TRUE(log.contains("Unrecognised value for Napoleonic troop modifier: 'x'"));
    // The abbreviation 7 is not a string, and that discards the whole entry: the description
    // "Guns" and the modifiers of 5 go too, leaving the type's name and zeros.
    const auto* artillery = troops.troopType(1);
    EXPECT_EQ(artillery->description(), "Artillery");
    EXPECT_EQ(artillery->abbreviation(), "Artillery");
    EXPECT_EQ(artillery->modifierAgainst(0), 0);
    EXPECT_EQ(troops.troopType(2)->description(), "Wagons");
    // The nine types have indices 0 to 8, so 9 is the first past the end; both sides of the range
    // give null.
    EXPECT_EQ(troops.troopType(9), nullptr);
    EXPECT_EQ(troops.troopType(-1), nullptr);
    EXPECT_FALSE(troops.troopType(0)->isCavalry());
    EXPECT_TRUE(troops.troopType(5)->isCavalry());
    // A missing type is a structural fault too.
    document.RemoveMember("Camps");
    // The braces matter: with round brackets the statement would be read as declaring a reference
    // named document, not as building a list.
    EXPECT_THROW(NapoleonicTroopList{&document}, InvalidDefinition);
}

TEST(TroopListTest, CombatResultsFromTheTable)
{
    LogCapture log;
    // Opposite advantages give mirrored pairs: 3 gives 7 and 10, -3 gives 10 and 7. From 15
    // upwards the result stays at 1 and 13, and far below zero it stays at 13 and 1.
    const struct {
        int advantage;
        std::pair<int, int> result;
    } cases[] = {{0, {8, 8}}, {3, {7, 10}}, {-3, {10, 7}}, {15, {1, 13}}, {20, {1, 13}}, {-150, {13, 1}}};
    for (const auto& c : cases)
        EXPECT_EQ(NapoleonicTroopList::combatResult(c.advantage), c.result) << c.advantage;
    // Both messages match the advantage 20, as 15 - 20 = -5 and 15 + 20 = 35; the lookup logs them
    // and still returns the end of the table.
    EXPECT_TRUE(log.contains("Advantage index out of range: -5"));
    EXPECT_TRUE(log.contains("Disadvantage index out of range: 35"));
    // Starts true, so the first check shows that 100 does not clear it, and the second that -150
    // does although a usable pair is still returned.
    bool valid = true;
    EXPECT_EQ(AncientTroopList::combatResult(100, valid), (std::pair<int, int>{1, 13}));
    EXPECT_TRUE(valid);
    EXPECT_EQ(AncientTroopList::combatResult(-150, valid), (std::pair<int, int>{13, 1}));
    EXPECT_FALSE(valid);
    // Written as a subtraction because 2147483648 does not fit an int. The smallest int has no
    // positive counterpart, so a plain change of sign would overflow.
    EXPECT_EQ(NapoleonicTroopList::combatResult(-2147483647 - 1), (std::pair<int, int>{13, 1}));
}

TEST(TroopListTest, AncientTypesCarryRetreatsAndFlags)
{
    LogCapture log;
    // With no document at all the types still exist and are described by their names.
    AncientTroopList defaults(nullptr);
    EXPECT_EQ(defaults.troopType(4)->description(), "LightCavalry");
    EXPECT_TRUE(defaults.troopType(4)->isMounted());
    EXPECT_FALSE(defaults.troopType(3)->isMounted());
    // Defender types run from 0 to 12; 13 is logged and answered with the retreat against type 1.
    EXPECT_EQ(defaults.troopType(3)->retreatAgainst(13), defaults.troopType(3)->retreatAgainst(1));
    EXPECT_TRUE(log.contains("Invalid defender type 13."));

    std::string text = "{";
    // Each entry's first retreat is its own index, so reading 5 from type 5 later shows that
    // entries are matched to the right types. The other numbers equal their positions, which would
    // expose a shifted read.
    for (int i = 0; i < 13; ++i) {
        text += std::string(i ? "," : "") + "\"" + ancientTroopNames.names[static_cast<std::size_t>(i)] +
            "\":{\"description\":\"d\",\"abbr\":\"a\",\"modifiers\":[0,1,2,3,4,5,6,7,8,9,10,11,12]," +
            "\"retreats\":[" + std::to_string(i) + ",1,2,3,4,5,6,7,8,9,10,11,12],\"foot\":true,\"terraincapable\":1}";
    }
    text += "}";
    auto document = parse(text.c_str());
    AncientTroopList troops(&document);
    EXPECT_EQ(troops.troopType(5)->retreatAgainst(0), 5);
    EXPECT_EQ(troops.troopType(5)->modifierAgainst(12), 12);
    EXPECT_TRUE(troops.troopType(5)->isFoot());
    EXPECT_FALSE(troops.troopType(5)->isTerrainCapable()); // true only when literally true
}

TEST(ModifierTablesTest, EntriesFallBackToTheirNames)
{
    // Elite lacks only an icon and takes its name for it. Raw has an amount that is not a number,
    // so its description "r" gives way to the name, yet its icon is kept.
    auto ranged = parse(R"({"Elite":{"amount":1,"description":"Crack troops"},"Raw":{"amount":"x","description":"r","icon":"raw-icon"},
        "attacksbyhp":[1,1.5,2]})");
    NapoleonicRangedModifierTable table(&ranged);
    EXPECT_EQ(table.get(5).icon, "Elite");
    EXPECT_FLOAT_EQ(table.get(5).amount, 1.0f);
    EXPECT_EQ(table.get(3).description, "Raw");
    EXPECT_EQ(table.get(3).icon, "raw-icon");
    EXPECT_EQ(table.get(40).description, "PartialCover");
    // The list counts from one hit point: 0 gives no attacks, 2 reads the second value 1.5, and 7
    // is past the end and takes the last value, 2.
    EXPECT_FLOAT_EQ(table.attacksByHitPoints(0), 0.0f);
    EXPECT_FLOAT_EQ(table.attacksByHitPoints(2), 1.5f);
    EXPECT_FLOAT_EQ(table.attacksByHitPoints(7), 2.0f);
    // Without a table the number of attacks equals the hit points.
    EXPECT_FLOAT_EQ(NapoleonicRangedModifierTable(nullptr).attacksByHitPoints(4), 4.0f);

    auto morale = parse(R"({"Uphill":{"amount":"steep","description":"u"}})");
    NapoleonicMoraleModifierTable moraleTable(&morale);
    EXPECT_FLOAT_EQ(moraleTable.get(NapoleonicMoraleModifierType::Uphill).amount, 0.0f);
    EXPECT_EQ(moraleTable.get(NapoleonicMoraleModifierType::Uphill).description, "Uphill");

    // A null document gives all 23 entries, indices 0 to 22, with empty icons; index 30 is
    // answered with the Armour2 entry instead of failing.
    AncientCloseModifierTable ancient(nullptr);
    EXPECT_EQ(ancient.size(), 23u);
    EXPECT_EQ(ancient.get(30).description(), "Armour2");
    EXPECT_EQ(ancient.get(1).icon(), "");
    EXPECT_STREQ(ancient.get(22).typeName(), "CavalryVsInfantryInBuilding");
    // A present table must be complete, unlike an absent one: with only Shock1 defined,
    // construction throws.
    auto lacking = parse(R"({"Shock1":{"amount":1,"description":"s"}})");
    EXPECT_THROW(AncientCloseModifierTable{&lacking}, InvalidDefinition);

    // The amount -1.9 becomes -1 because it is cut towards zero; rounding down would give -2.
    // Index 31 is answered with the Uphill entry.
    auto close = parse(R"({"Uphill":{"amount":-1.9,"description":"up","icon":"hill"},"Raw":{"amount":2}})");
    staticmodel::NapoleonicCloseModifierTable closeTable(&close);
    EXPECT_EQ(closeTable.get(0).integerAmount(), -1);
    EXPECT_EQ(closeTable.get(0).icon(), "hill");
    EXPECT_EQ(closeTable.get(9).description(), "Raw");
    EXPECT_EQ(closeTable.get(31).typeName(), std::string("Uphill"));

    // Raw has no description and takes its name. An entry left out of a present table stays blank,
    // whereas a null table fills descriptions from the names.
    auto tank = parse(R"({"Levy":{"amount":-2,"description":"green"},"Raw":{"amount":1}})");
    auto tankTable = staticmodel::readRangedModifiers(&tank);
    EXPECT_FLOAT_EQ(tankTable.get(2).amount, -2.0f);
    EXPECT_EQ(tankTable.get(3).description, "Raw");
    EXPECT_EQ(tankTable.get(0).description, ""); // absent from a present table
    EXPECT_EQ(staticmodel::readRangedModifiers(nullptr).get(6).description, "CoverFromHills");
}

TEST(CampaignListTest, ValidCampaignsInFileOrder)
{
    LogCapture log;
    staticmodel::SideSpecList sides;
    // Five items, of which two survive: the second has no scenarios, the third repeats the window
    // "north" and the fourth is a number. Within the first, the scenario "skipped" has no
    // humanside and is dropped, so battle2 becomes scenario 1.
    auto document = parse(R"([
        {"dir":"scenarios/campaign-north/","window":"north","nextWindow":"n2","victoryWindow":"v","uid":"x1",
         "scenarios":[{"state":"battle1","humanside":1,"optionalForces":["guard",3]},{"state":"skipped"},{"state":"battle2","humanside":0}],
         "primaryHumanSide":"gb","primaryAISide":"nowhere"},
        {"dir":"d/","window":"w2","nextWindow":"","victoryWindow":"","uid":"x2","scenarios":[]},
        {"dir":"e/","window":"north","nextWindow":"","victoryWindow":"","uid":"x3","scenarios":[{"state":"s","humanside":0}]},
        7,
        {"dir":"f/","window":"south","nextWindow":"","victoryWindow":"","uid":"x4","title":"South","unordered":true,
         "scenarios":[{"state":"s","humanside":2}]}])");
    CampaignList campaigns(document, sides);
    // An assertion that stops the test, because the lookups below are dereferenced.
    ASSERT_EQ(campaigns.size(), 2u);
    EXPECT_TRUE(log.contains("Invalid campaign at index 1 in campaigns list"));
    EXPECT_TRUE(log.contains("More than one campaign definion for window 'north'"));
    const Campaign* north = campaigns.findByWindow("north");
    ASSERT_TRUE(north);
    EXPECT_EQ(north->getTitle(), "Campaign x1");
    EXPECT_EQ(north->scenarioCount(), 2u);
    EXPECT_EQ(north->scenarioAt(1)->position, 2);
    EXPECT_TRUE(north->hasOptionalForces());
    // Paths are "data/", the campaign's dir, the state and ".json"; an index past the end gives an
    // empty path. The lookup below also accepts the path without "data/".
    EXPECT_EQ(north->scenarioPath(0), "data/scenarios/campaign-north/battle1.json");
    EXPECT_EQ(north->scenarioPath(5), "");
    EXPECT_EQ(north->findScenario("scenarios/campaign-north/battle2.json"), north->scenarioAt(1));
    ASSERT_TRUE(north->getPrimaryHumanSide());
    EXPECT_EQ(north->getPrimaryHumanSide()->code, "gb");
    // A side code that the side list does not know gives null and does not invalidate the
    // campaign.
    EXPECT_EQ(north->getPrimaryAISide(), nullptr);
    EXPECT_EQ(campaigns.firstCampaign(), north);
    const Campaign* south = campaigns.findByUniqueId("x4");
    EXPECT_EQ(campaigns.nextCampaign(north), south);
    EXPECT_EQ(campaigns.nextCampaign(south), nullptr);
    EXPECT_TRUE(south->isUnordered());
    // The path alone is not enough: the scenario's humanside is 2, so asking for side 1 finds
    // nothing.
    EXPECT_FALSE(campaigns.findScenarioCampaignForSide("data/f/s.json", 1));
    ASSERT_TRUE(campaigns.findScenarioCampaignForSide("data/f/s.json", 2));
    // The key drops the slashes and the "scenarios/campaign-" lead where there is one. The short
    // name follows dir, not window: the south campaign is "f".
    EXPECT_EQ(campaignKeyFromDir("/scenarios/campaign-north/"), "north");
    EXPECT_EQ(campaignKeyFromDir("other/"), "other");
    EXPECT_EQ(north->shortName(), "north");
    EXPECT_EQ(south->shortName(), "f");
}

TEST(ScenarioPackListTest, ValidPacksAndLookups)
{
    LogCapture log;
    // The second pack's only scenario has no humanside, which leaves the pack out, so the third
    // pack moves up to index 1.
    auto document = parse(R"([{"dir":"p/","uid":"p7","scenarios":[{"state":"a","humanside":0,"preview":"pa"}],"so":2},
        {"dir":"q/","uid":"q1","title":"Q","scenarios":[{"state":"b"}]},
        {"dir":"r/","uid":"r1","scenarios":[{"state":"c","humanside":1}],"so":1}])");
    ScenarioPackList packs(document);
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_TRUE(log.contains("Invalid pack at index 1 in packs list"));
    EXPECT_EQ(packs.at(0)->getTitle(), "Pack p7");
    EXPECT_FALSE(packs.at(0)->isSkippedOver());
    EXPECT_TRUE(packs.at(1)->isSkippedOver());
    EXPECT_EQ(packs.findScenarioPack("data/r/c.json"), packs.at(1));
    EXPECT_EQ(packs.indexOf(packs.at(1)), 1u);
    // Packs are found by address, not content: an equal pack from another list gives 4294967295,
    // the largest 32-bit value, as does null.
    ScenarioPackList other(document);
    EXPECT_EQ(packs.indexOf(other.at(0)), 4294967295u);
    EXPECT_EQ(ScenarioPackList().indexOf(nullptr), 4294967295u);
    EXPECT_STREQ(vdl::utils::StringPool::c_str(packs.at(0)->scenarioAt(0)->preview), "pa");
}

TEST(AchievementDefinitionsTest, IdentifiersAndEmptyParts)
{
    // Here aiDestroyedNoLoss is an array where the others have an object; it is read as having no
    // thresholds and an empty name.
    auto document = parse(R"({"aiUnitsDestroyed":[{"blueprint":"tank","steamName":"kills","thresholds":[10,50]}],
        "aiDestroyedNoLoss":[1,2],"completedScenariosHard":{"thresholds":[3],"steamName":"hard"}})");
    AchievementDefinitions definitions(document);
    EXPECT_EQ(definitions.unitsDestroyed()[0].identifierFor(10), "kills10");
    // An identifier is the name followed by the number, with no check that the number is a listed
    // threshold.
    EXPECT_EQ(definitions.unitsDestroyed()[0].identifierFor(-5), "kills-5");
    EXPECT_TRUE(definitions.destroyedNoLossThresholds().empty());
    EXPECT_EQ(definitions.destroyedNoLossIdentifier(3), "3");
    EXPECT_EQ(definitions.completedScenariosIdentifier(3), "hard3");
    EXPECT_EQ(definitions.completedCampaignServiceName(), "");
    auto bad = parse(R"({"aiUnitsDestroyed":[{"blueprint":"tank","steamName":"kills","thresholds":[1.5]}],
        "aiDestroyedNoLoss":[],"completedScenariosHard":[]})");
    // A fractional threshold is refused by an exception, while the two empty arrays beside it are
    // of the kind accepted above.
    EXPECT_THROW(AchievementDefinitions{bad}, InvalidDefinition);
}
