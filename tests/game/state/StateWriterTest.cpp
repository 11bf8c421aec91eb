/*
 * Checks that a loaded game state becomes save text with a fixed key order, reaches disk in plain
 * or compressed form, and reads back to the same text. Two fixtures run this cycle: each writes a
 * small world into a temporary folder, loads a state through a GameStateHarness in SavedGame mode,
 * then asks the harness's writer for text or a file. One builds its state inline, the other takes
 * it from a data folder and compares the save with pinned bytes. Saves name constant paths instead
 * of the temporary folder, so texts from different runs can be compared.
 */
#include "state/StateWriter.h"

#include "GameStateHarness.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

using namespace state;

namespace {

class StateWriterTest : public ::testing::Test {
protected:
    StateWriterTest()
    {
        std::ofstream(folder.file("world.json")) << vdl::test::worldText(3, 3);
        std::ofstream(folder.file("main.script")) << "";
        // The list alternates identifiers and component objects. 2147483650 comes early here
        // although the save must put 901 before it, so the writer cannot just repeat the input
        // order. A constructor cannot use ASSERT_TRUE, so a failed load is only recorded and the
        // test body still runs.
        EXPECT_TRUE(game.loadText("{\"originalstate\":\"" + folder.file("state.json") +
            "\",\"world\":\"world.json\",\"entities\":[7,{\"ParentLink\":3},2147483650,{}," + vdl::test::kRequiredEntities + "]}", StateLoadMode::SavedGame))
            << game.lastError;
    }
    std::string document() const { return game.writer.documentText("data/s/state.json", "world.json", "main.script"); }

    vdl::test::TempFolder folder;
    vdl::test::TempFolder settings;
    // Declared after the folder whose path it takes: members are built in this order and destroyed
    // in reverse, so the settings folder outlives the game.
    vdl::test::GameStateHarness game{settings.path()};
};

TEST_F(StateWriterTest, KeysComeInTheirFixedOrder)
{
    const std::string text = document();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this prefix.
    EXPECT_EQ(text.rfind("{\"originalstate\":\"data/s/state.json\",\"world\":\"world.json\",\"script\":\"main.script\","
                         "\"aiSides\":[],\"netSides\":{},\"entities\":[7,{\"ParentLink\":3},901,{\"Side\":",
                  0),
        0u)
        << text;
    // Both identifiers exceed 2147483647. Ordered as signed 32-bit numbers they would be negative
    // and come before 7.
    EXPECT_NE(text.find("},2147483650,{},2147483651,{\"TurnCounter\":"), std::string::npos) << "ascending identifiers";
    EXPECT_EQ(text.find("netInstanceID"), std::string::npos) << "a game without network players has no instance id";
    EXPECT_NE(text.find(",\"spawnable\":{},\"replay\":{}}"), std::string::npos) << text;
}

TEST_F(StateWriterTest, SavedTextReadsBackToTheSameText)
{
    const std::string first = document();
    vdl::test::GameStateHarness again{settings.path()};
    // The save names data/s/state.json, which is not where this test's files are. Only that first
    // value is exchanged for the folder's own path; everything from "world" on is read exactly as
    // saved.
    const std::string reread = "{\"originalstate\":\"" + folder.file("state.json") + "\"" + first.substr(first.find(",\"world\""));
    ASSERT_TRUE(again.loadText(reread, StateLoadMode::SavedGame)) << again.lastError;
    EXPECT_EQ(again.writer.documentText("data/s/state.json", "world.json", "main.script"), first);
    // Created only after the texts are compared, since the new entity would change the save.
    // Starting the counter afresh could hand out an identifier that a loaded entity already has.
    EXPECT_EQ(again.entities.createEntity(false), 2147483653u) << "the automatic counter moved past the saved identifiers";
}

TEST_F(StateWriterTest, BothFormsAreWrittenAndReadBack)
{
    const std::string expected = document();
    const std::string json = folder.file("save.json");
    ASSERT_TRUE(game.writer.write(json, "data/s/state.json", "world.json", "main.script", SaveForm::Json));
    EXPECT_EQ(vdl::utils::readTextFile(json), expected);

    // The caller passes the same .json path; the compressed form puts its file beside it as
    // save.bin.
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

// A state holding most component types with awkward values (escapes, non-ASCII text, floats that
// need many digits, the largest identifiers), entities equal to and differing from their
// blueprints, and spawnable templates.
class SavedStateTest : public ::testing::Test {
protected:
    SavedStateTest()
    {
        std::ofstream(folder.file("world.json")) << vdl::test::worldText(3, 3);
        EXPECT_TRUE(load(game, vdl::utils::readTextFile(fixture("state.json")))) << game.lastError;
        game.players.setPlayers({{2, 1}}, {{1, "ann \"the\" 1st"}}, "game-1");
    }
    static std::string fixture(const std::string& name)
    {
        // The variable has to end in a slash, because the name is appended directly; an empty name
        // gives the folder itself.
        return std::string(std::getenv("VANDREL_TEST_DATA")) + "state-writer/" + name;
    }
    // Reads `document` with this test's world in place of its own "originalstate" and "world".
    bool load(vdl::test::GameStateHarness& into, const std::string& document) const
    {
        // Cuts off the outer brace and then every key before "aiSides", so that the new head does
        // not repeat "originalstate" and "world". In a save, "script" stands before "aiSides" and
        // is dropped as well, which does not affect the comparison because save() passes the
        // script name itself. A document without "aiSides" keeps its whole body.
        std::string body = document.substr(document.find('{') + 1);
        if (const size_t entities = body.find("\"aiSides\""); entities != std::string::npos)
            body = body.substr(entities);
        return into.loadText("{\"originalstate\":\"" + folder.file("state.json") + "\",\"world\":\"world.json\"," + body,
            StateLoadMode::SavedGame);
    }
    static std::string save(const vdl::test::GameStateHarness& from)
    {
        return from.writer.documentText("data/s/state.json", "world.json", "main.script");
    }

    vdl::test::TempFolder folder;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path(), fixture("")};
};

TEST_F(SavedStateTest, SaveMatchesThePinnedBytes)
{
    // Stored bytes catch a change of format that writing and reading would both follow and a round
    // trip would therefore miss.
    EXPECT_EQ(save(game), vdl::utils::readTextFile(fixture("expected-save.json")));
}

TEST_F(SavedStateTest, SaveIsWhatRapidJsonWritesForTheSameDocument)
{
    // Numbers read at full precision, so each double is the one that was written.
    const std::string text = save(game);
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
    ASSERT_FALSE(document.HasParseError()) << text;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The parsed document keeps its key order, so a difference can only come from how values are
    // printed: spacing, escapes or the digits of a number.
    document.Accept(writer);
    EXPECT_EQ(text, std::string(buffer.GetString(), buffer.GetSize()));
}

TEST_F(SavedStateTest, ASaveReadBackSavesTheSameBytes)
{
    const std::string first = save(game);
    vdl::test::GameStateHarness again{settings.path(), fixture("")};
    ASSERT_TRUE(load(again, first)) << again.lastError;
    // The players come from the sides the document lists, as a session sets them up.
    std::map<uint32_t, int32_t> aiSides;
    for (const auto& [side, difficulty] : again.builder.aiSides())
        aiSides.emplace(side, static_cast<int32_t>(difficulty));
    // Loading leaves the listed sides in the builder. Unless they are handed to the players, the
    // second save could lack what the constructor's setPlayers call put into the first.
    again.players.setPlayers(aiSides, again.builder.netSides(), again.builder.netInstanceID());
    EXPECT_EQ(save(again), first);
}

// Every entry under `folder` with its content ("<dir>" for folders), to see that nothing changed.
std::map<std::string, std::string> folderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        // Folders get a marker because they have no text to read. Keys are full paths, so only
        // snapshots of the same folder can be compared.
        contents[path] = entry.is_directory() ? "<dir>" : vdl::utils::readTextFile(path);
    }
    return contents;
}

TEST_F(SavedStateTest, ASaveReplacesTheOldFileAndLeavesNothingElse)
{
    vdl::test::TempFolder saves;
    std::ofstream(saves.file("save.json")) << "old save";
    std::ofstream(saves.file("save.bin")) << "old save";
    ASSERT_TRUE(game.writer.write(saves.file("save.json"), "data/s/state.json", "world.json", "main.script", SaveForm::Json));
    ASSERT_TRUE(game.writer.write(saves.file("save.json"), "data/s/state.json", "world.json", "main.script", SaveForm::Compressed));
    std::string text;
    std::string name;
    ASSERT_TRUE(readStateText(saves.file("save.bin"), text, name));
    EXPECT_EQ(text, save(game));
    EXPECT_EQ(vdl::utils::readTextFile(saves.file("save.json")), save(game));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(saves.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"save.bin", "save.json"}))
        << "no temporary file is left beside the save";
}

TEST_F(SavedStateTest, AFailedSaveIsReportedAndChangesNothing)
{
    struct Case {
        const char* what;
        const char* save; // inside the test folder
        void (*prepare)(const vdl::test::TempFolder& folder);
        bool needsUnprivilegedUser; // root may write anywhere
    };
    const Case cases[] = {
        {"the folder is missing", "missing/save.json", [](const vdl::test::TempFolder&) {}, false},
        {"a folder stands where the save goes", "busy/save.json",
            [](const vdl::test::TempFolder& folder) {
                // Each form needs its own obstacle, because one writes save.json and the other
                // save.bin. The file inside shows whether the folder's content survives.
                for (const char* name : {"busy/save.json", "busy/save.bin"}) {
                    std::filesystem::create_directories(folder.file(name));
                    std::ofstream(folder.file(name) + "/keep") << "kept";
                }
            },
            false},
        {"the folder is read-only", "locked/save.json",
            [](const vdl::test::TempFolder& folder) {
                std::filesystem::create_directories(folder.file("locked"));
                std::ofstream(folder.file("locked/save.json")) << "old save";
                std::ofstream(folder.file("locked/save.bin")) << "old save";
                ::chmod(folder.file("locked").c_str(), 0555);
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsUnprivilegedUser && ::geteuid() == 0)
            continue;
        vdl::test::TempFolder target;
        c.prepare(target);
        // Taken after prepare(), so the obstacles and old saves count as the state to be
        // preserved.
        const auto before = folderContents(target.path());
        const std::string json = target.file(c.save);
        // Replaces the five characters of ".json": busy/save.json becomes busy/save.bin.
        const std::string bin = json.substr(0, json.size() - 5) + ".bin";
        vdl::test::LogCapture log;
        EXPECT_FALSE(game.writer.write(json, "data/s/state.json", "world.json", "main.script", SaveForm::Json));
        EXPECT_FALSE(game.writer.write(json, "data/s/state.json", "world.json", "main.script", SaveForm::Compressed));
        EXPECT_TRUE(log.contains("StateWriter: could not save '" + json + "'"));
        EXPECT_TRUE(log.contains("StateWriter: could not save '" + bin + "'"));
        // Compared while the folder is still locked, as mode 0555 allows listing and reading.
        // Write permission then comes back so the temporary folder can be emptied; in the other
        // cases there is no such folder and chmod just fails.
        EXPECT_EQ(folderContents(target.path()), before);
        ::chmod(target.file("locked").c_str(), 0755);
    }
}

} // namespace
