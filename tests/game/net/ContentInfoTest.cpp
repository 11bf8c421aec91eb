/*
 * Checks the JSON texts that describe a mod's scenarios, eras and nations, and the hash list of
 * the local data. The scenario text merges what the mod offers with an optional base file read
 * from the data folder. The Force Builder text is put together from era, side and data pack files,
 * which a fixture writes to disk with gaps on purpose. The sample mod and its sides come from
 * ModFixture, and expected texts are compared to the character where the whole output matters.
 */
#include "net/ContentInfo.h"

#include "game/staticmodel/StaticModelFixtures.h"
#include "net/ContentHash.h"
#include "support/LogCapture.h"
#include "support/ResourceRoot.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using vdl::test::TempFolder;

// The name is appended directly, so the variable's value must end with a slash. The check for null
// is needed because a std::string must not be built from a null pointer; without the variable the
// name is used as a relative path.
std::string testData(const std::string& name)
{
    const char* root = std::getenv("VANDREL_TEST_DATA");
    return TempFolder::read(std::string(root ? root : "") + name);
}

// The sample mod's two scenarios, each in its campaign and its pack, and the base file the
// service knew: one scenario the mod no longer offers (inactive), one it still offers (active,
// under the base file's identifier), and elements of no use.
TEST(ContentInfo, ScenarioDetailsOfTheSampleModWithABaseFile)
{
    vdl::test::ModFixture modFixture;
    ASSERT_TRUE(modFixture.mod.isBuilt());
    TempFolder data;
    // The third record repeats the Path of the first under another identifier, and the last two
    // elements are not objects.
    data.write("content-info-vandrel-napoleonic-base.json", R"({"Scenarios":[
        {"ScenarioId":"old/retired","Path":"data-packs/old/scenarios/standard/retired/state.json","Title":"Retired",
         "Description":"A battle no longer offered","Genre":"napoleonic","Campaign":"","ScenarioPack":"Old battles",
         "PreviewImage":"","HexCount":120,"Side0Name":"Britain","Side1Name":"France","Side2Name":"",
         "Side3Name":"Prussia","IntitialPhasingSide":1},
        {"ScenarioId":"base/quatre-bras","Path":"data-packs/core/scenarios/standard/quatre-bras/state.json"},
        {"ScenarioId":"old/retired-again","Path":"data-packs/old/scenarios/standard/retired/state.json"},
        3, "text"]})");
    net::ContentInfo info(modFixture.mod, modFixture.sides, data.path());
    const std::string text = info.getScenarioDetailsJson();
    // Compares the whole text, so key order and indentation count as well as the values.
    EXPECT_EQ(text, testData("net/scenario-details.json"));
    EXPECT_EQ(info.getScenarioDetailsJson(), text) << "the same text every time";
}

TEST(ContentInfo, WithoutABaseFileOnlyTheOfferedScenariosAreListed)
{
    vdl::test::ModFixture modFixture;
    TempFolder data;
    net::ContentInfo info(modFixture.mod, modFixture.sides, data.path());
    const std::string text = info.getScenarioDetailsJson();
    // This search would also come up empty if the spacing after the colon changed; the two
    // searches below use the same spacing and would then fail.
    EXPECT_EQ(text.find("\"IsActive\": false"), std::string::npos);
    EXPECT_NE(text.find("\"ScenarioId\": \"core/ligny\""), std::string::npos);
    EXPECT_NE(text.find("\"ScenarioId\": \"core/quatre-bras\""), std::string::npos);
}

TEST(ContentInfo, ABaseFileOfTheWrongShapeAddsNothing)
{
    vdl::test::ModFixture modFixture;
    // In turn: no object at the top, Scenarios not an array, text that breaks off, and a plain
    // string. In each case the mod's own scenarios must still be listed.
    for (const char* base : {"[1,2]", "{\"Scenarios\":{}}", "{\"Scenarios\":", "\"text\""}) {
        SCOPED_TRACE(base);
        TempFolder data;
        data.write("content-info-vandrel-napoleonic-base.json", base);
        vdl::test::LogCapture log;
        net::ContentInfo info(modFixture.mod, modFixture.sides, data.path());
        const std::string text = info.getScenarioDetailsJson();
        EXPECT_EQ(text.find("\"IsActive\": false"), std::string::npos);
        EXPECT_NE(text.find("\"ScenarioId\": \"core/ligny\""), std::string::npos);
    }
}

// A bundle of its own: the eras' nation folders, the sides and a data pack with Force Builder
// scenarios (one complete, one without an entry, one whose state lacks a description).
class ForceBuilderDetails : public ::testing::Test {
protected:
    ForceBuilderDetails()
    {
        // The third era has no EraId and is missing from the expected output.
        root.write("data/armyspecs/index.json", R"({"eras":[
            {"EraId":"1","dir":"napoleonic","title":"The Hundred Days"},
            {"EraId":"2","dir":"ancient","title":"Antiquity"},
            {"dir":"incomplete","title":"No identifier"}]})");
        for (const char* nation : {"gb", "fr"})
            std::filesystem::create_directories(root.file(std::string("data/armyspecs/napoleonic/") + nation));
        // Neither this folder nor the plain file pr turns up among the nations of the era; only gb
        // and fr do, which have both a folder and a side file.
        std::filesystem::create_directories(root.file("data/armyspecs/napoleonic/prussia"));
        root.write("data/armyspecs/napoleonic/pr", "a file, not a folder");
        std::filesystem::create_directories(root.file("data/armyspecs/ancient/greeks"));
        root.write("data/sides/gb.json", R"({"sideId":"10","code":"gb","displayName":"Britain","collective":"the Allies","fallbackCode":"gb"})");
        root.write("data/sides/fr.json", R"({"sideId":"11","code":"fr","displayName":"France","collective":"the Empire","fallbackCode":"fr"})");
        // Without a sideId this side gets no entry under Nations.
        root.write("data/sides/xx.json", R"({"code":"xx","displayName":"Nobody"})");
        const std::string pack = "data/data-packs/core/";
        root.write(pack + "data-pack.json", R"({"scenarios":{"meeting":[
            {"scenario":"crossroads","scenarioId":"core/crossroads","preview":"preview-crossroads"},
            {"scenario":"no-desc","scenarioId":"core/no-desc","preview":"preview-no-desc"}]}})");
        // The folder unlisted gets the same complete files as crossroads, so only its missing pack
        // entry can keep it out.
        for (const char* folder : {"crossroads", "unlisted", "no-desc"}) {
            const std::string at = pack + "scenarios/meeting/" + folder + "/";
            root.write(at + "main.script", "");
            root.write(at + "world.json", R"({"map":{}})");
            // The expected InitialPhasingSide is 2, from the entity whose tc has both gt and ps;
            // the later tc with ps 1 does not replace it.
            root.write(at + "state.json", std::string(folder) == "no-desc"
                    ? R"({"title":"T","entities":[]})"
                    : R"({"title":"Crossroads","desc":"d","entities":[{"side":{}},{"tc":{"gt":1,"ps":2}},{"tc":{"ps":1}}]})");
        }
    }
    TempFolder root;
};

TEST_F(ForceBuilderDetails, ScenariosErasAndNations)
{
    vdl::test::ModFixture modFixture;
    vdl::test::ResourceRoot resources(root.path());
    net::ContentInfo info(modFixture.mod, modFixture.sides, root.path());
    // The order goes by code, not by identifier or by the order of creation: fr with 11 stands
    // before gb with 10, and the nations read "fr,gb". An era without nations keeps its entry with
    // an empty text.
    EXPECT_EQ(info.getForceBuilderDetailsJson(), R"({
    "UpdateForceBuilderScenarios": [
        {
            "ScenarioId": "core/crossroads",
            "Path": "data-packs/core/scenarios/meeting/crossroads/state.json",
            "MapName": "crossroads",
            "Objective": "meeting",
            "Title": "Crossroads",
            "PreviewImage": "preview-crossroads",
            "InitialPhasingSide": 2
        }
    ],
    "Eras": [
        {
            "EraId": "1",
            "dir": "napoleonic",
            "title": "The Hundred Days",
            "nations": "fr,gb"
        },
        {
            "EraId": "2",
            "dir": "ancient",
            "title": "Antiquity",
            "nations": ""
        }
    ],
    "Nations": [
        {
            "NationId": "11",
            "code": "fr",
            "displayName": "France",
            "collective": "the Empire",
            "fallbackCode": "fr"
        },
        {
            "NationId": "10",
            "code": "gb",
            "displayName": "Britain",
            "collective": "the Allies",
            "fallbackCode": "gb"
        }
    ]
})");
}

TEST_F(ForceBuilderDetails, WithoutADataPackFileOnlyErasAndNations)
{
    // Removes just the pack's index; the scenario folders stay, yet they are not listed without
    // it.
    std::filesystem::remove(root.file("data/data-packs/core/data-pack.json"));
    vdl::test::ModFixture modFixture;
    vdl::test::ResourceRoot resources(root.path());
    net::ContentInfo info(modFixture.mod, modFixture.sides, root.path());
    const std::string text = info.getForceBuilderDetailsJson();
    EXPECT_EQ(text.find("UpdateForceBuilderScenarios"), std::string::npos);
    // rfind with position 0 can match only at the start, so this is a prefix test: the scenario
    // key is left out altogether and not written as an empty array.
    EXPECT_EQ(text.rfind("{\n    \"Eras\": [", 0), 0u) << text;
}

// The method returns a reference, so equal addresses show that the second call reuses the same
// list. The folder passed in is empty, yet the list has entries, so they do not come from there.
TEST(ContentInfo, TheLocalDataHashIsBuiltOnce)
{
    vdl::test::ModFixture modFixture;
    TempFolder data;
    net::ContentInfo info(modFixture.mod, modFixture.sides, data.path());
    net::ContentHash& first = info.getLocalContentHash();
    EXPECT_FALSE(first.entries().empty());
    EXPECT_EQ(&info.getLocalContentHash(), &first);
}

} // namespace
