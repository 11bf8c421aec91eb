#include "state/StateWriter.h"

#include "GameStateHarness.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "game/utils/LogCapture.h"
#include "utils/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace state;

namespace {

class StateWriterTest : public ::testing::Test {
protected:
    StateWriterTest()
    {
        std::ofstream(folder.file("world.json")) << vdl::test::worldText(3, 3);
        std::ofstream(folder.file("main.script")) << "";
        EXPECT_TRUE(game.loadText("{\"originalstate\":\"" + folder.file("state.json") +
            "\",\"world\":\"world.json\",\"entities\":[7,{\"ParentLink\":3},2147483650,{}," + vdl::test::kRequiredEntities + "]}", StateLoadMode::SavedGame))
            << game.lastError;
    }
    std::string document() const { return game.writer.documentText("data/s/state.json", "world.json", "main.script"); }

    vdl::test::TempFolder folder;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path()};
};

TEST_F(StateWriterTest, KeysComeInTheirFixedOrder)
{
    const std::string text = document();
    EXPECT_EQ(text.rfind("{\"originalstate\":\"data/s/state.json\",\"world\":\"world.json\",\"script\":\"main.script\","
                         "\"aiSides\":[],\"netSides\":{},\"entities\":[7,{\"ParentLink\":3},901,{\"Side\":",
                  0),
        0u)
        << text;
    EXPECT_NE(text.find("},2147483650,{},2147483651,{\"TurnCounter\":"), std::string::npos) << "ascending identifiers";
    EXPECT_EQ(text.find("netInstanceID"), std::string::npos) << "a game without network players has no instance id";
    EXPECT_NE(text.find(",\"spawnable\":{},\"replay\":{}}"), std::string::npos) << text;
}

TEST_F(StateWriterTest, SavedTextReadsBackToTheSameText)
{
    const std::string first = document();
    vdl::test::GameStateHarness again{settings.path()};
    const std::string reread = "{\"originalstate\":\"" + folder.file("state.json") + "\"" + first.substr(first.find(",\"world\""));
    ASSERT_TRUE(again.loadText(reread, StateLoadMode::SavedGame)) << again.lastError;
    EXPECT_EQ(again.writer.documentText("data/s/state.json", "world.json", "main.script"), first);
    EXPECT_EQ(again.entities.createEntity(false), 2147483653u) << "the automatic counter moved past the saved identifiers";
}

TEST_F(StateWriterTest, BothFormsAreWrittenAndReadBack)
{
    const std::string expected = document();
    const std::string json = folder.file("save.json");
    ASSERT_TRUE(game.writer.write(json, "data/s/state.json", "world.json", "main.script", SaveForm::Json));
    EXPECT_EQ(vdl::utils::readTextFile(json), expected);

    ASSERT_TRUE(game.writer.write(json, "data/s/state.json", "world.json", "main.script", SaveForm::Compressed));
    EXPECT_EQ(vdl::utils::readTextFile(json), expected) << "the .json file is not touched";
    std::string text;
    std::string name;
    ASSERT_TRUE(readStateText(folder.file("save.bin"), text, name));
    EXPECT_EQ(text, expected);
}

TEST_F(StateWriterTest, AFailedWriteIsReported)
{
    // A folder that is a file cannot hold a save, whatever the process's rights.
    std::ofstream(folder.file("plain")) << "a file";
    const std::string json = folder.file("plain/save.json");
    vdl::test::LogCapture log;
    EXPECT_FALSE(game.writer.write(json, "data/s/state.json", "world.json", "main.script", SaveForm::Json));
    EXPECT_FALSE(game.writer.write(json, "data/s/state.json", "world.json", "main.script", SaveForm::Compressed));
    EXPECT_TRUE(log.contains("StateWriter: could not save '" + json + "'"));
    EXPECT_TRUE(log.contains("StateWriter: could not save '" + folder.file("plain/save.bin") + "'"));
}

TEST_F(StateWriterTest, PlayersDecideAiSidesAndNetSides)
{
    // Side entities come with the Side component; without them there is nothing to list.
    game.players.setPlayers({{7, 1}}, {{7, "ann"}}, "game-1");
    const std::string text = document();
    EXPECT_NE(text.find("\"netInstanceID\":\"game-1\""), std::string::npos);
}

} // namespace
