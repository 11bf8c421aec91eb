#include "StaticModelFixtures.h"

#include "staticmodel/CampaignList.h"
#include "staticmodel/DataPackList.h"
#include "staticmodel/ScenarioDetails.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

using staticmodel::ScenarioDetails;
using vdl::test::ResourceFolder;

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
    EXPECT_EQ(details.loadMapInfo(), 600);
    EXPECT_EQ(details.getMapInfo(), "napoleonic");
}

TEST(ScenarioDetailsTest, DescriptionsDifficultyAndMissingFiles)
{
    ResourceFolder resources;
    resources.write("scenarios/alpha/state.json", R"({"desc":"Hold the bridge","world":"world.json","aiSides":[5],
        "entities":[5,{"side":{"code":"fr","aid":"Hard"}},6,{"side":{"code":"gb","aid":"Casual"}},{"tc":{"gt":3,"ps":6}}]})");
    resources.write("scenarios/alpha/world.json", R"({"genre":"test","map":{"hexes":[{},{},{}]}})");
    resources.write("scenarios/beta/state.json", R"({"desc":[{"for":2,"text":"two"},{"for":1,"text":"one"},{"for":2,"text":"deux"}]})");
    rapidjson::Document empty;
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
    resources.write("scenarios/alpha/world.json", "{}");
    EXPECT_EQ(alpha.loadMapInfo(), 3); // read once

    ScenarioDetails beta("scenarios/beta/state.json", campaigns);
    EXPECT_EQ(beta.description(0), "one");
    EXPECT_EQ(beta.description(2), "deux");
    EXPECT_EQ(beta.loadMapInfo(), -1);

    ScenarioDetails missing("scenarios/none/state.json", campaigns);
    EXPECT_EQ(missing.title(), "");
    EXPECT_EQ(missing.defaultDescription(), "");
    EXPECT_TRUE(missing.sideEntityIds().empty());

    ScenarioDetails blank;
    EXPECT_EQ(blank.defaultDescription(), "");
    EXPECT_EQ(blank.difficulty(), 1);
    EXPECT_EQ(blank.loadMapInfo(), -1);
}

TEST(DataPackListTest, SamplePackAndItsScenarios)
{
    staticmodel::DataPackList packs;
    ASSERT_EQ(packs.size(), 1u);
    const auto* core = packs.find("core");
    ASSERT_TRUE(core);
    EXPECT_EQ(core->previews.at("standard/ligny"), "preview-ligny");
    staticmodel::ScenarioLocator locator(packs);
    EXPECT_EQ(locator.scenarioFolder("core/ligny", "standard"), core->path + "scenarios/standard/ligny/");
    EXPECT_EQ(locator.scenarioFolder("ligny", "standard"), "");
    EXPECT_EQ(locator.scenarioFolder("core/../../etc", "standard"), "");
    EXPECT_EQ(locator.dataPackOf("core/ligny"), core);
    EXPECT_EQ(locator.dataPackOf("other/ligny"), nullptr);
}

TEST(DataPackListTest, ScanningFindsPlayableFoldersInOrder)
{
    ResourceFolder resources;
    for (const char* file : {"main.script", "state.json", "world.json"}) {
        resources.write(std::string("data/data-packs/core/scenarios/standard/bridge/") + file, "{}");
        resources.write(std::string("data/data-packs/b/scenarios/standard/z/") + file, "{}");
        resources.write(std::string("data/data-packs/a/scenarios/standard/y/") + file, "{}");
    }
    resources.write("data/data-packs/core/scenarios/standard/sketch/state.json", "{}");
    resources.write("data/data-packs/core/data-pack.json",
        R"({"scenarios":{"standard":[{"scenario":"bridge","preview":"p1"},{"scenario":"","preview":"p2"},{"scenario":"bridge","preview":"p3"}],"other":3}})");
    resources.write("data/data-packs/a/data-pack.json", "{ broken");
    resources.write("data/data-packs/b/data-pack.json", "{}");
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
    ids.clear();
    staticmodel::scanScenarioFolders(packs, ids, "../standard");
    EXPECT_TRUE(ids.empty());
}

// A pack whose data-pack.json has been replaced by a folder is left out with a warning naming it.
TEST(DataPackListTest, APackFileThatIsAFolderIsNamed)
{
    ResourceFolder resources;
    resources.write("data/data-packs/core/data-pack.json/notes.txt", "not a pack file");
    resources.write("data/data-packs/core/scenarios/standard/bridge/state.json", "{}");
    resources.write("data/data-packs/b/data-pack.json", "{}");
    vdl::test::LogCapture log;
    staticmodel::DataPackList packs;
    EXPECT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs.find("core"), nullptr);
    EXPECT_TRUE(log.contains(
        "DataPackList: 'data/data-packs/core/data-pack.json' is a folder, not a file; the pack 'core' is left out"))
        << (log.lines().empty() ? std::string() : log.lines().back());
}
