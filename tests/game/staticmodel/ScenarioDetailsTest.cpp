/*
 * Checks the facts read from a scenario's or saved game's state file without loading the battle,
 * and the finding of scenario folders inside data packs. The ScenarioDetails tests write files
 * into a ResourceFolder or use the sample data, construct the details with a campaign list, and
 * compare the facts; map facts come from the separate world file through loadMapInfo. The
 * DataPackList tests lay out pack folders first and then build the list, which looks at the disk
 * as it is constructed, and pass it on to the locator or the folder scan.
 */
#include "StaticModelFixtures.h"

#include "staticmodel/CampaignList.h"
#include "staticmodel/DataPackList.h"
#include "staticmodel/ScenarioDetails.h"

#include "utils/Files.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using staticmodel::ScenarioDetails;
using vdl::test::ResourceFolder;

// Runs on the sample data, so a change to that scenario's files can break these numbers. Side 7
// has no description of its own and gets that of side 1, which is also the default. The campaign
// is found through the list given to the constructor.
TEST(ScenarioDetailsTest, SampleScenarioFacts)
{
    vdl::test::ModFixture fixture;
    ScenarioDetails details("data/data-packs/core/scenarios/standard/quatre-bras/state.json", fixture.mod.getCampaignList());
    EXPECT_EQ(details.title(), "Quatre Bras");
    EXPECT_NE(details.description(2).find("Marshal Ney"), std::string::npos);
    EXPECT_EQ(details.defaultDescription(), details.description(1));
    EXPECT_EQ(details.description(7), details.description(1));
    EXPECT_EQ(details.worldPath(), "data/data-packs/core/scenarios/standard/quatre-bras/world.json");
    EXPECT_EQ(details.worldFolderName(), "quatre-bras");
    EXPECT_EQ(details.sideEntityIds(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(details.sideCodes().at(2), "fr");
    EXPECT_EQ(details.aiSides(), (std::set<uint32_t>{2}));
    EXPECT_EQ(details.difficulty(), 1);
    EXPECT_EQ(details.phasingSide(), 1u);
    EXPECT_EQ(details.phasingSideCode(), "gb");
    EXPECT_EQ(details.gameTurn(), 1);
    ASSERT_TRUE(details.campaign());
    EXPECT_EQ(details.campaign()->getUniqueId(), "1815");
    // The result is the number of hexes in the world file; getMapInfo then gives the genre named
    // there.
    EXPECT_EQ(details.loadMapInfo(), 600);
    EXPECT_EQ(details.getMapInfo(), "napoleonic");
}

TEST(ScenarioDetailsTest, DescriptionsDifficultyAndMissingFiles)
{
    ResourceFolder resources;
    // In "entities" a number is the identifier of the object after it: 5 is "fr", 6 is "gb", and
    // the turn counter has none. Only 5 is in aiSides, so its "Hard" sets the level 2.
    resources.write("scenarios/alpha/state.json", R"({"desc":"Hold the bridge","world":"world.json","aiSides":[5],
        "entities":[5,{"side":{"code":"fr","aid":"Hard"}},6,{"side":{"code":"gb","aid":"Casual"}},{"tc":{"gt":3,"ps":6}}]})");
    // Only the count of the hexes matters here, so empty objects will do.
    resources.write("scenarios/alpha/world.json", R"({"genre":"test","map":{"hexes":[{},{},{}]}})");
    // Two texts are meant for side 2 and the later one, "deux", wins. Side 0 has none and gets the
    // text for side 1, although that is not the first in the list.
    resources.write("scenarios/beta/state.json", R"({"desc":[{"for":2,"text":"two"},{"for":1,"text":"one"},{"for":2,"text":"deux"}]})");
    rapidjson::Document empty;
    // A new rapidjson document is null; this makes it an empty array, the form of a list without
    // campaigns.
    empty.SetArray();
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns(empty, sides);

    ScenarioDetails alpha("scenarios/alpha/state.json", campaigns);
    EXPECT_EQ(alpha.description(0), "Hold the bridge");
    EXPECT_EQ(alpha.description(3), "Hold the bridge");
    EXPECT_EQ(alpha.difficulty(), 2); // the "aid" of a side that is not computer-played is ignored
    EXPECT_EQ(alpha.gameTurn(), 3);
    EXPECT_EQ(alpha.phasingSideCode(), ""); // 6 is not below the number of sides
    EXPECT_EQ(alpha.worldPath(), "scenarios/alpha/world.json");
    EXPECT_EQ(alpha.worldFolderName(), "alpha");
    EXPECT_EQ(alpha.loadMapInfo(), 3);
    EXPECT_EQ(alpha.getMapInfo(), "test");
    // The replacement has no hexes at all, so an answer of 3 can only come from the first reading.
    resources.write("scenarios/alpha/world.json", "{}");
    EXPECT_EQ(alpha.loadMapInfo(), 3); // read once

    ScenarioDetails beta("scenarios/beta/state.json", campaigns);
    EXPECT_EQ(beta.description(0), "one");
    EXPECT_EQ(beta.description(2), "deux");
    // No world file was written for beta, and -1 tells that apart from a map with no hexes.
    EXPECT_EQ(beta.loadMapInfo(), -1);

    // A state file that does not exist gives empty facts and no exception, so callers can ask for
    // them without checking first.
    ScenarioDetails missing("scenarios/none/state.json", campaigns);
    EXPECT_EQ(missing.title(), "");
    EXPECT_EQ(missing.defaultDescription(), "");
    EXPECT_TRUE(missing.sideEntityIds().empty());

    // Details built without a path answer like those of a missing file; 1 is the level when
    // nothing sets another.
    ScenarioDetails blank;
    EXPECT_EQ(blank.defaultDescription(), "");
    EXPECT_EQ(blank.difficulty(), 1);
    EXPECT_EQ(blank.loadMapInfo(), -1);
}

// The facts are read as the document streams by: members of the wrong type, repeated or out of
// order give what the loader of the battle would make of them, never another member's value.
TEST(ScenarioDetailsTest, FactsOfOddDocuments)
{
    // One odd document and the facts expected from it, filled in by position, so the order of the
    // fields must match the rows below.
    struct Case {
        // Printed when a check fails, since all rows share the same expectations in one loop.
        const char* what;
        const char* text;
        const char* title;
        // The expected side identifiers. 0xFFFFFFFF stands for a side with no valid number just
        // before it: after 7, "junk" uses up the identifier, so the later "gb" has none, and -3 is
        // no identifier at all.
        std::vector<uint32_t> sides;
        std::set<uint32_t> ai;
        // Casual gives 0 and Hard 2, but only from a side listed in aiSides; otherwise it is 1. In
        // the row with both "side" and "Side" the second wins, so the level is 0 and not 2.
        int32_t difficulty;
        // Stays 0 when the number does not fit: 4294967296 is one more than 32 bits can hold. A
        // phasing side of -1 is likewise left at 0.
        int32_t turn;
        uint32_t phasing;
        // True only when "battle" is an object; the row that puts the record inside an array
        // expects false.
        bool battle;
        // Taken from the record's own level: the "quick" nested under "more" must not replace
        // "campaign".
        const char* kind;
    };
    // The last row breaks off after a complete title, and still expects an empty one: facts
    // gathered before the error are dropped, so a half-read file never shows partial details.
    const std::vector<Case> cases{
        {"a repeated member is read where it first appears",
            R"({"title":"first","title":"second","aiSides":[1],"aiSides":[2]})", "first", {}, {1}, 1, 0, 0, false, ""},
        {"members of the wrong type are left out",
            R"({"title":5,"aiSides":{"a":1},"battle":[{"kind":"x"}],"entities":{"a":{"side":{"code":"fr"}}}})", "", {},
            {}, 1, 0, 0, false, ""},
        {"the computer's sides after the entities still set the level",
            R"({"entities":[3,{"Side":{"code":"gb","aid":"Hard"}}],"aiSides":[3]})", "", {3}, {3}, 2, 0, 0, false, ""},
        {"the type name wins over the short key, wherever it comes",
            R"({"aiSides":[4],"entities":[4,{"side":{"code":"xx","aid":"Hard"},"Side":{"code":"fr","aid":"Casual"}}]})",
            "", {4}, {4}, 0, 0, 0, false, ""},
        {"an identifier holds only for the entity after it",
            R"({"entities":[7,"junk",{"tc":{"gt":4,"ps":1}},{"side":{"code":"gb"}},[1,{"side":{"code":"no"}}]]})", "",
            {0xFFFFFFFFu}, {}, 1, 4, 1, false, ""},
        {"numbers out of range are left out",
            R"({"entities":[{"tc":{"gt":4294967296,"ps":-1}},-3,{"side":{"code":"fr"}}],"aiSides":[-1,1.5]})", "",
            {0xFFFFFFFFu}, {}, 1, 0, 0, false, ""},
        {"the battle's record, nested values left out",
            R"({"battle":{"kind":"campaign","campaignId":"1815","more":{"kind":"quick"}},"title":"t"})", "t", {}, {}, 1,
            0, 0, true, "campaign"},
        {"deep values of the same names are not taken for the facts",
            R"({"x":{"title":"no","entities":[1,{"side":{"code":"fr"}}]},"entities":[2,{"x":{"side":{"code":"no"}}}]})",
            "", {}, {}, 1, 0, 0, false, ""},
        {"a root that is no object gives nothing", R"([{"title":"no"}])", "", {}, {}, 1, 0, 0, false, ""},
        {"a broken document gives nothing", R"({"title":"half","entities":[1,{"side":)", "", {}, {}, 1, 0, 0, false,
            ""},
    };
    rapidjson::Document empty;
    empty.SetArray();
    staticmodel::SideSpecList sideSpecs;
    staticmodel::CampaignList campaigns(empty, sideSpecs);
    for (const Case& test : cases) {
        // A new folder for each row, so that the state file read is the one just written and
        // nothing remains from the row before.
        ResourceFolder resources;
        resources.write("saves/state.json", test.text);
        const ScenarioDetails details("saves/state.json", campaigns);
        EXPECT_EQ(details.title(), test.title) << test.what;
        // Copied because the row is const, and sorted because the identifiers are compared in
        // ascending order. The rows expect at most one side each, so the sort matters only when a
        // row with more is added.
        std::vector<uint32_t> sides = test.sides;
        std::sort(sides.begin(), sides.end());
        EXPECT_EQ(details.sideEntityIds(), sides) << test.what;
        EXPECT_EQ(details.aiSides(), test.ai) << test.what;
        EXPECT_EQ(details.difficulty(), test.difficulty) << test.what;
        EXPECT_EQ(details.gameTurn(), test.turn) << test.what;
        EXPECT_EQ(details.phasingSide(), test.phasing) << test.what;
        EXPECT_EQ(details.hasBattleRecord(), test.battle) << test.what;
        EXPECT_EQ(details.battleKind(), test.kind) << test.what;
    }
}

// A saved game of the largest size read, nearly all of it an event log and entities the facts do
// not need: the facts come from the few members that hold them (the load window reads four such
// files as it opens, where each used to be built whole).
TEST(ScenarioDetailsTest, AHugeSavedGameGivesItsFacts)
{
    // Uses the long names "Side" and "TurnCounter", where the tests above mostly use "side" and
    // "tc". The facts sit at the start and the battle record at the very end, so the reader has to
    // get through all the filler.
    std::string text = R"({"originalstate":"scenarios/alpha/state.json","aiSides":[2],"entities":[1,{"Side":{"code":"gb"}},)"
                       R"(2,{"Side":{"code":"fr","aid":"Hard"}},3,{"TurnCounter":{"gt":7,"ps":2}})";
    // Fills up to 8 MiB with entities that must add nothing: their "Side" is a number, not an
    // object, so the expected sides remain 1 and 2. Identifiers start at 10 to keep clear of the
    // real ones.
    for (uint32_t id = 10; text.size() < (uint64_t{8} << 20); ++id)
        text += "," + std::to_string(id) + R"(,{"Position":{"h":[1,2,3,4,5,6,7,8]},"Side":0})";
    text += R"(],"eventLog":[)";
    // Stops 256 bytes short of 16 MiB. The last line can overshoot by under 20 bytes and the
    // ending adds 28, so the text stays below 16777216.
    for (uint32_t line = 0; text.size() < (uint64_t{16} << 20) - 256; ++line)
        text += (line == 0 ? "" : ",") + std::string(R"("a line of the log")");
    text += R"(],"battle":{"kind":"quick"}})";
    // Stops here if the text outgrows the limit, as the failures after it would then say nothing
    // about how the facts are read.
    ASSERT_LE(text.size(), vdl::utils::kMaxJsonDocumentBytes);
    ResourceFolder resources;
    resources.write("saves/huge.json", text);
    rapidjson::Document empty;
    empty.SetArray();
    staticmodel::SideSpecList sideSpecs;
    staticmodel::CampaignList campaigns(empty, sideSpecs);
    const ScenarioDetails details("saves/huge.json", campaigns);
    EXPECT_EQ(details.originalState(), "scenarios/alpha/state.json");
    EXPECT_EQ(details.sideEntityIds(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(details.difficulty(), 2);
    EXPECT_EQ(details.gameTurn(), 7);
    EXPECT_EQ(details.phasingSide(), 2u);
    EXPECT_EQ(details.battleKind(), "quick");
}

// Writes no files and relies on the sample data holding a single pack. Previews are keyed by
// category and scenario, while the locator takes the pack and scenario as one name and the
// category apart.
TEST(DataPackListTest, SamplePackAndItsScenarios)
{
    staticmodel::DataPackList packs;
    ASSERT_EQ(packs.size(), 1u);
    const auto* core = packs.find("core");
    ASSERT_TRUE(core);
    EXPECT_EQ(core->previews.at("standard/ligny"), "preview-ligny");
    staticmodel::ScenarioLocator locator(packs);
    EXPECT_EQ(locator.scenarioFolder("core/ligny", "standard"), core->path + "scenarios/standard/ligny/");
    // Without a pack in front the name is not searched for in the packs; the answer is an empty
    // path, as it is for a name that climbs out with "..".
    EXPECT_EQ(locator.scenarioFolder("ligny", "standard"), "");
    EXPECT_EQ(locator.scenarioFolder("core/../../etc", "standard"), "");
    // The pack is decided by the part before the slash.
    EXPECT_EQ(locator.dataPackOf("core/ligny"), core);
    EXPECT_EQ(locator.dataPackOf("other/ligny"), nullptr);
}

TEST(DataPackListTest, ScanningFindsPlayableFoldersInOrder)
{
    ResourceFolder resources;
    // A folder counts as playable with all three files, which is why "sketch", with a state file
    // alone, is missing from the scan below. The packs are written in the order core, b, a so that
    // the sorted result cannot come from creation order.
    for (const char* file : {"main.script", "state.json", "world.json"}) {
        resources.write(std::string("data/data-packs/core/scenarios/standard/bridge/") + file, "{}");
        resources.write(std::string("data/data-packs/b/scenarios/standard/z/") + file, "{}");
        resources.write(std::string("data/data-packs/a/scenarios/standard/y/") + file, "{}");
    }
    resources.write("data/data-packs/core/scenarios/standard/sketch/state.json", "{}");
    // Bridge is listed twice and the later preview, p3, wins; the entry with an empty name is
    // skipped, and "other" is ignored because it is not a list. One preview is left.
    resources.write("data/data-packs/core/data-pack.json",
        R"({"scenarios":{"standard":[{"scenario":"bridge","preview":"p1"},{"scenario":"","preview":"p2"},{"scenario":"bridge","preview":"p3"}],"other":3}})");
    resources.write("data/data-packs/a/data-pack.json", "{ broken");
    resources.write("data/data-packs/b/data-pack.json", "{}");
    // This folder has no data-pack.json, and without one it is not a pack.
    resources.write("data/data-packs/nopack/scenarios/standard/q/state.json", "{}");
    vdl::test::LogCapture log;
    staticmodel::DataPackList packs;
    EXPECT_EQ(packs.size(), 3u); // a (unreadable, still listed), b, core
    EXPECT_EQ(packs.find("core")->previews.size(), 1u);
    EXPECT_EQ(packs.find("core")->previews.at("standard/bridge"), "p3");
    EXPECT_TRUE(packs.find("a")->previews.empty());
    EXPECT_EQ(packs.find("nopack"), nullptr);
    std::vector<std::string> ids;
    staticmodel::scanScenarioFolders(packs, ids, "standard");
    EXPECT_EQ(ids, (std::vector<std::string>{"a/y", "b/z", "core/bridge"}));
    // Emptied so that the next check shows what the second scan adds, not what the first left
    // behind.
    ids.clear();
    staticmodel::scanScenarioFolders(packs, ids, "../standard");
    EXPECT_TRUE(ids.empty());
}

// A pack whose data-pack.json has been replaced by a folder is left out with a warning naming it.
TEST(DataPackListTest, APackFileThatIsAFolderIsNamed)
{
    // Writing a file beneath data-pack.json makes that name a folder.
    ResourceFolder resources;
    resources.write("data/data-packs/core/data-pack.json/notes.txt", "not a pack file");
    resources.write("data/data-packs/core/scenarios/standard/bridge/state.json", "{}");
    resources.write("data/data-packs/b/data-pack.json", "{}");
    vdl::test::LogCapture log;
    staticmodel::DataPackList packs;
    // Only b is left: core is dropped although it has a scenario folder, unlike a pack whose file
    // is merely unreadable, which stays listed.
    EXPECT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs.find("core"), nullptr);
    // On failure the last logged line is printed; the check for an empty log is needed because
    // back() on an empty vector is undefined.
    EXPECT_TRUE(log.contains(
        "DataPackList: 'data/data-packs/core/data-pack.json' is a folder, not a file; the pack 'core' is left out"))
        << (log.lines().empty() ? std::string() : log.lines().back());
}
