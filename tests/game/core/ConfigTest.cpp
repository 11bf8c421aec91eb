/*
 * Runs the settings store against a real config.json in a temporary folder. Building a store loads
 * the file over the built-in defaults, changes go through the setters to the file and then to the
 * listeners, and a second store built on the same folder shows what really reached the disk. The
 * tests also pin what happens when the file is broken, too large or can't be written, and how
 * script commands reach the store. Captured log lines serve as evidence throughout, so the exact
 * wording of the warnings is part of what is checked.
 */
#include "core/Config.h"

#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "utils/Files.h"

#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/NestedJson.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

namespace {

using core::Config;
using vdl::test::LogCapture;
using vdl::test::TempFolder;

// Gives each test its own empty folder and its own log capture. A test that needs file content
// must call writeConfig before it builds a Config, because the constructor does the loading.
class ConfigTest : public ::testing::Test {
protected:
    // The stream is a temporary, so it is closed and flushed by the end of the statement and a
    // Config built next sees the whole text. Binary mode keeps line ends as given, which the exact
    // comparisons and the reported places rely on.
    void writeConfig(const std::string& text) { std::ofstream(folder.file("config.json"), std::ios::binary) << text; }
    // Reads the disk and not the store, so it shows only what a save has written.
    std::string savedText() const { return vdl::utils::readTextFile(folder.file("config.json")); }

    TempFolder folder;
    LogCapture capture;
};

TEST_F(ConfigTest, MissingFileGivesTheDefaults)
{
    Config config(folder.path());
    EXPECT_EQ(config.getString("screen-res"), "1280x800");
    EXPECT_EQ(config.getString("last-run-version"), "-1");
    EXPECT_EQ(config.getInt("game-speed"), 2);
    EXPECT_TRUE(config.getBool("music-enabled"));
    EXPECT_EQ(config.getString("last-loaded-scenario"), "");
    std::vector<std::string> all;
    // An empty prefix matches every name, so this counts the defaults; adding or dropping a
    // default means changing the number below.
    config.keysWithPrefix("", all);
    EXPECT_EQ(all.size(), 25u);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FALSE(vdl::utils::fileExists(folder.file("config.json"))); // nothing changed, nothing written
}

TEST_F(ConfigTest, FileValuesOverrideDefaultsAndNonStringsAreSkipped)
{
    // Only string values are taken. The number 3 is skipped and the default "2" stays, and the
    // nested object is skipped too, so its name reads as empty like an unknown one.
    writeConfig(R"({"game-speed": 3, "sound-enabled": "0", "bind-ingame End Turn": "E", "nested": {"a": "b"}})");
    Config config(folder.path());
    EXPECT_EQ(config.getString("game-speed"), "2");
    EXPECT_FALSE(config.getBool("sound-enabled"));
    EXPECT_EQ(config.getString("bind-ingame End Turn"), "E");
    EXPECT_EQ(config.getString("nested"), "");
}

TEST_F(ConfigTest, ForceHdBecomesTextureResUnlessTextureResIsGiven)
{
    // Only "1" turns into "high"; other texts give "auto". A "texture-res" in the file wins,
    // whichever of the two names comes first.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"force-hd": "1"})", "high"},
        {R"({"force-hd": "0"})", "auto"},
        {R"({"force-hd": "yes"})", "auto"},
        {R"({"force-hd": "0", "texture-res": "standard"})", "standard"},
        {R"({"texture-res": "standard", "force-hd": "1"})", "standard"},
    };
    for (const auto& [file, expected] : cases) {
        writeConfig(file);
        Config config(folder.path());
        EXPECT_EQ(config.getString("texture-res"), expected) << file;
        // Saved outright because no setter has run. The old name must be gone from the file
        // afterwards, or the next load would convert it again.
        ASSERT_TRUE(config.save());
        EXPECT_EQ(savedText().find("force-hd"), std::string::npos) << file;
    }
}

TEST_F(ConfigTest, SavedFileIsSortedIndentedAndEndsWithTheBrace)
{
    Config config(folder.path());
    config.setString("zz-last", "z");
    std::string text = savedText();
    // The 40 characters end inside the second name, so they pin the brace, the four-space indent,
    // the separators and the start of the order in one go.
    EXPECT_EQ(text.substr(0, 40), "{\n    \"auto-load-test\": \"0\",\n    \"auto-s");
    EXPECT_LT(text.find("\"auto-load-test\""), text.find("\"combat-analysis-enabled\""));
    // These last 20 characters also show that the last entry has no comma and that no newline
    // follows the brace.
    EXPECT_EQ(text.substr(text.size() - 20), "    \"zz-last\": \"z\"\n}");
}

TEST_F(ConfigTest, RoundTripThroughTheFile)
{
    {
        Config config(folder.path());
        // The quotes and the newline must be escaped in the file and restored on reading.
        config.setString("last-loaded-scenario", "Quatre \"Bras\"\n");
        config.setFloat("zoom", 0.5f);
        config.setInt("game-speed", 3);
        config.setBool("no-fog", true);
    }
    // The first store is already destroyed, so these values can only come from the file.
    Config again(folder.path());
    EXPECT_EQ(again.getString("last-loaded-scenario"), "Quatre \"Bras\"\n");
    // Floats are stored as text with six decimals.
    EXPECT_EQ(again.getString("zoom"), "0.500000");
    EXPECT_FLOAT_EQ(again.getFloat("zoom"), 0.5f);
    EXPECT_EQ(again.getInt("game-speed"), 3);
    // "no-fog" is stored but always reads false.
    EXPECT_EQ(again.getString("no-fog"), "1");
    EXPECT_FALSE(again.getBool("no-fog"));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ConfigTest, CorruptFileIsKeptAsideAndTheDefaultsLoad)
{
    writeConfig("{\"game-speed\": \"3\", ");
    Config config(folder.path());
    EXPECT_EQ(config.getString("game-speed"), "2");
    EXPECT_FALSE(vdl::utils::fileExists(folder.file("config.json")));
    EXPECT_EQ(vdl::utils::readTextFile(folder.file("config.json.broken")), "{\"game-speed\": \"3\", ");
    // One warning for the parse error and one for where the file was put.
    ASSERT_EQ(capture.warnings(), 2);
    EXPECT_TRUE(capture.contains("Config: Error parsing '" + folder.file("config.json") + "': "));
    EXPECT_TRUE(capture.contains("Config: kept the unreadable settings as '" + folder.file("config.json.broken") +
                                 "'; using the defaults"));
    // The next save writes a fresh file and leaves the broken one alone.
    config.setInt("game-speed", 1);
    EXPECT_NE(savedText().find("\"game-speed\": \"1\""), std::string::npos);
    EXPECT_TRUE(vdl::utils::fileExists(folder.file("config.json.broken")));
}

// The reason is RapidJSON's text with the place (a truncated file fails at its end), and a file
// nested too deep for any reader is one more broken file.
TEST_F(ConfigTest, BrokenFilesAreReportedByReasonAndPlace)
{
    const std::string deep = vdl::test::hostileJson();
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"{\"game-speed\": \"3\", ", "Missing a name for object member.   line 1, col 21"},
        {"{\n  \"game-speed\": \"3\"\n", "Missing a comma or '}' after an object member.   line 3, col 0"},
        {deep, "Nested deeper than 512 levels   line 1, col 514"},
        {"{\"a\": " + deep + "}", "Nested deeper than 512 levels   line 1, col 519"},
    };
    for (const auto& c : cases) {
        // A capture for each case, so that a message from an earlier row can't satisfy the check.
        LogCapture log;
        writeConfig(c.text);
        // Clears the copy left by the previous row, so that the last comparison reads this row's.
        vdl::utils::removeFile(folder.file("config.json.broken"));
        Config config(folder.path());
        EXPECT_EQ(config.getString("game-speed"), "2");
        EXPECT_TRUE(log.contains("Config: Error parsing '" + folder.file("config.json") + "': " + c.reason))
            << (log.lines().empty() ? std::string() : log.lines().front());
        EXPECT_EQ(vdl::utils::readTextFile(folder.file("config.json.broken")), c.text) << c.reason;
    }
}

// A settings file of hundreds of thousands of names (a damaged or hostile one) is read no further
// than the most the game may write; the defaults still hold and a change saves what was kept.
TEST_F(ConfigTest, AFileOfTooManySettingsIsReadNoFurther)
{
    // "game-speed" comes first so that it falls within the limit. With the 200000 names the file
    // holds 200001 settings, and 200001 - 4096 = 195905 are left out.
    std::string text = "{\"game-speed\": \"3\"";
    for (int i = 0; i < 200000; ++i)
        text += ",\"name" + std::to_string(i) + "\": \"v\"";
    writeConfig(text + "}");
    Config config(folder.path());
    EXPECT_EQ(config.getString("game-speed"), "3");
    // The second setting in the file is kept, while the very last one lies past the limit and
    // reads as empty.
    EXPECT_EQ(config.getString("name0"), "v");
    EXPECT_EQ(config.getString("name199999"), "");
    EXPECT_EQ(config.getString("music-enabled"), "1") << "the defaults still hold";
    EXPECT_EQ(capture.count("warning: Config: '" + folder.file("config.json") +
                  "' holds more than 4096 settings; the 195905 after them are left out"),
        1u);
    config.setInt("game-speed", 1);
    // An upper bound of 262144 bytes; saving all the names would take several million.
    EXPECT_LT(savedText().size(), 4096u * 64u);
}

TEST_F(ConfigTest, RootThatIsNotAnObjectIsAlsoKeptAside)
{
    // Valid JSON, so nothing fails to parse, yet it gets the same treatment as a broken file:
    // moved aside, with two warnings.
    writeConfig("[\"game-speed\", \"3\"]");
    Config config(folder.path());
    EXPECT_EQ(config.getString("game-speed"), "2");
    EXPECT_TRUE(vdl::utils::fileExists(folder.file("config.json.broken")));
    EXPECT_EQ(capture.warnings(), 2);
}

TEST_F(ConfigTest, SetBoolOnlyActsOnAChangeWhileSetStringAlwaysDoes)
{
    Config config(folder.path());
    int calls = 0;
    config.addListener("music-enabled", this, [&](std::string_view name) {
        EXPECT_EQ(name, "music-enabled");
        ++calls;
    });
    config.setBool("music-enabled", true); // already "1"
    EXPECT_EQ(calls, 0);
    // The same text again, but setString tells the listeners without comparing first.
    config.setString("music-enabled", "1");
    EXPECT_EQ(calls, 1);
    config.toggle("music-enabled");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(config.getString("music-enabled"), "0");
}

// Screens set what they show as they open: a run that changed no value writes no file (on a full
// disk, nothing fails before the person did anything); the first real change writes them all.
TEST_F(ConfigTest, OnlyAChangedValueIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(Config&)> set;
        bool changes;
    };
    // Each row starts from the file written below. The float row counts as unchanged because 0.5
    // is stored as "0.500000", just as the file has it. "music-enabled" isn't in that file and so
    // already holds its default, while "unknown-setting" has no default and resetting it removes
    // it, which is a change.
    const std::vector<Case> cases{
        {"the same text", [](Config& c) { c.setString("game-speed", "1"); }, false},
        {"the same number", [](Config& c) { c.setInt("game-speed", 1); }, false},
        {"the same float", [](Config& c) { c.setFloat("zoom", 0.5f); }, false},
        {"the same flag", [](Config& c) { c.setBool("music-enabled", true); }, false},
        {"a default reset to itself", [](Config& c) { c.resetToDefault("music-enabled"); }, false},
        {"a default reset", [](Config& c) { c.resetToDefault("game-speed"); }, true},
        {"a new number", [](Config& c) { c.setInt("game-speed", 2); }, true},
        {"a new name", [](Config& c) { c.setString("bind-ingame x", "Y"); }, true},
        {"a flag toggled", [](Config& c) { c.toggle("music-enabled"); }, true},
        {"a name without default dropped", [](Config& c) { c.resetToDefault("unknown-setting"); }, true},
    };
    for (const Case& test : cases) {
        std::filesystem::remove(folder.file("config.json"));
        writeConfig("{\"game-speed\": \"1\", \"zoom\": \"0.500000\", \"unknown-setting\": \"5\"}");
        Config config(folder.path());
        // With the file deleted after loading, its presence after the call tells whether the call
        // wrote anything.
        std::filesystem::remove(folder.file("config.json"));
        test.set(config);
        EXPECT_EQ(vdl::utils::fileExists(folder.file("config.json")), test.changes) << test.what;
    }
    // Listeners hear a set of the same value all the same: they may act on it.
    Config config(folder.path());
    int calls = 0;
    config.addListener("game-speed", this, [&](std::string_view) { ++calls; });
    config.setInt("game-speed", config.getInt("game-speed"));
    EXPECT_EQ(calls, 1);
}

TEST_F(ConfigTest, ListenersRunInOrderAfterTheSaveAndCanBeRemovedOneAtATime)
{
    Config config(folder.path());
    std::vector<std::string> calls;
    int owner = 0;
    config.addListener("game-speed", &owner, [&](std::string_view) {
        // The file doesn't exist before the first change, so finding "{" here proves that the save
        // came before the listeners were told.
        calls.push_back("first saw " + vdl::utils::readTextFile(folder.file("config.json")).substr(0, 1));
        // Registered during the round: called in the same round.
        if (calls.size() == 1)
            config.addListener("game-speed", this, [&](std::string_view) { calls.push_back("late"); });
    });
    config.addListener("game-speed", &owner, [&](std::string_view) { calls.push_back("second"); });
    // The listener list grows while it is being run, so the walk over it has to survive an
    // addition made by one of its own callbacks.
    config.setInt("game-speed", 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first saw {", "second", "late"}));

    calls.clear();
    // The owner has two entries; "second" stays registered after this, and so does "late", which
    // belongs to another owner.
    config.removeListener("game-speed", &owner); // only the first entry of that owner
    config.setInt("game-speed", 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST_F(ConfigTest, TypedReadsFollowTheLeadingNumber)
{
    Config config(folder.path());
    // True means that the leading number is exactly 1, so "2" is false. Leading spaces and
    // trailing text are passed over.
    const std::pair<const char*, bool> bools[] = {{"1x", true}, {"2", false}, {" 1", true}, {"0", false}};
    for (const auto& [text, expected] : bools) {
        config.setString("flag", text);
        EXPECT_EQ(config.getBool("flag"), expected) << text;
    }
    config.setString("number", "12abc");
    EXPECT_EQ(config.getInt("number"), 12);
    // The exponent belongs to the number: -2.75e1 is -27.5.
    config.setString("number", "-2.75e1");
    EXPECT_FLOAT_EQ(config.getFloat("number"), -27.5f);
    // An unknown name reads as zero or false without a warning, unlike a text that can't be
    // parsed.
    EXPECT_EQ(config.getInt("missing"), 0);
    EXPECT_FALSE(config.getBool("missing"));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ConfigTest, UnparsableNumbersAreRepairedInMemory)
{
    Config config(folder.path());
    config.setString("speed", "abc");
    // The failed read returns 0, logs one warning and replaces the stored text by "0".
    EXPECT_EQ(config.getInt("speed"), 0);
    ASSERT_EQ(capture.lines().size(), 1u);
    // Compares the fixed 46 characters only; the reason after them isn't pinned.
    EXPECT_EQ(capture.lines()[0].substr(0, 46), "warning: Can't parse value 'speed' ==> 'abc': ");
    EXPECT_EQ(config.getString("speed"), "0");
    // Not saved until the next change.
    EXPECT_NE(savedText().find("\"speed\": \"abc\""), std::string::npos);

    config.setString("ratio", "x");
    EXPECT_EQ(config.getFloat("ratio"), 0.0f);
    // The repair for a float read is "0.0", where integer and flag reads leave "0".
    EXPECT_EQ(config.getString("ratio"), "0.0");
    // Well formed but too large for a 32-bit int, so it is handled like text that can't be parsed,
    // even when read as a flag.
    config.setString("huge", "99999999999");
    EXPECT_FALSE(config.getBool("huge"));
    EXPECT_EQ(config.getString("huge"), "0");
}

TEST_F(ConfigTest, ResetToDefault)
{
    Config config(folder.path());
    int calls = 0;
    config.addListener("game-speed", this, [&](std::string_view) { ++calls; });
    // Resetting a value that already is the default neither tells a listener nor writes a file.
    config.resetToDefault("game-speed"); // already "2"
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(vdl::utils::fileExists(folder.file("config.json")));
    config.setInt("game-speed", 0);
    config.resetToDefault("game-speed");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(config.getString("game-speed"), "2");

    config.setString("bind-ingame Fire", "F");
    // This name has no default, so the reset removes the entry instead of leaving it empty, and
    // the prefix search finds nothing.
    config.resetToDefault("bind-ingame Fire");
    std::vector<std::string> keys;
    config.keysWithPrefix("bind-ingame ", keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(ConfigTest, KeysWithPrefixAppendsInOrder)
{
    Config config(folder.path());
    config.setString("bind-ingame b", "B");
    config.setString("bind-ingame a", "A");
    config.setString("bind-ingame-alternate a", "Z");
    // The entry already in the list shows that results are appended and the list isn't cleared.
    // The space at the end of the prefix keeps out "bind-ingame-alternate a".
    std::vector<std::string> keys{"kept"};
    config.keysWithPrefix("bind-ingame ", keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"kept", "bind-ingame a", "bind-ingame b"}));
}

TEST_F(ConfigTest, FailedSaveIsReported)
{
    // Built while there is no file yet, so the folder put in its place below affects saving and
    // not loading.
    Config config(folder.path());
    // A folder where the file should be: no write can replace it, whoever runs the test.
    ASSERT_EQ(vdl::utils::makeDirectory(folder.file("config.json")), 0);
    EXPECT_FALSE(config.save());
    EXPECT_TRUE(capture.contains("warning: Config: can't save '" + folder.file("config.json") + "'"));
    config.setString("game-speed", "1"); // the change itself still takes effect
    EXPECT_EQ(config.getString("game-speed"), "1");
    EXPECT_TRUE(vdl::utils::isDirectory(folder.file("config.json")));
}

// Settings saved on a disk that takes nothing are said to whoever tells the person, with the
// reason: once for a run of failed saves, again after one that worked.
TEST_F(ConfigTest, AFailedSaveIsToldOnceUntilASaveWorks)
{
    Config config(folder.path());
    std::vector<std::string> told;
    config.setSaveFailureListener([&](const std::string& why) { told.push_back(why); });
    {
        // Both changes in this block fail to save, but only the first failure is told.
        vdl::test::FullDisk full;
        config.setString("game-speed", "1");
        config.setString("game-speed", "3");
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "'" + folder.file("config.json") + "': File too large");
    // The first save that works ends the run of failures, so the next failure is told again.
    config.setString("game-speed", "0");
    EXPECT_NE(savedText().find("\"game-speed\": \"0\""), std::string::npos) << "saved once the disk takes it";
    // Swaps the file for a folder to make the next save fail for another reason, which must show
    // up in the message.
    std::filesystem::remove(folder.file("config.json"));
    ASSERT_EQ(vdl::utils::makeDirectory(folder.file("config.json")), 0);
    config.setString("game-speed", "2");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], "'" + folder.file("config.json") + "': it is a folder");
    // Null takes the listener away: the save below fails too, but the count stays at two.
    config.setSaveFailureListener(nullptr);
    config.setString("game-speed", "1");
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(ConfigTest, ScriptCommandsChangeSettings)
{
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    // Declared outside the block so that it outlives the store, which takes its commands back when
    // it is destroyed.
    scripting::CommandManager commands{factory};
    {
        Config config(folder.path());
        config.setCommandManager(commands);
        config.setCommandManager(commands); // registers once
        std::string error;
        ASSERT_TRUE(commands.runText("set(\"game-speed\", \"3\"); toggleSetting(\"sound-enabled\");", error)) << error;
        EXPECT_EQ(config.getInt("game-speed"), 3);
        EXPECT_FALSE(config.getBool("sound-enabled"));
        EXPECT_NE(savedText().find("\"game-speed\": \"3\""), std::string::npos);
        // Too few arguments show the help text with every default name.
        commands.runText("set(\"game-speed\");", error);
        EXPECT_TRUE(capture.contains("set(key, value)"));
        EXPECT_TRUE(capture.contains("  detailed-view-threshold"));
    }
    // The commands left with the store.
    std::string error;
    // The outcome of the call isn't checked; what counts is that the file still holds 3 when it is
    // read again.
    commands.runText("set(\"game-speed\", \"1\");", error);
    Config reread(folder.path());
    EXPECT_EQ(reread.getInt("game-speed"), 3);
}

TEST_F(ConfigTest, DefaultFolderIsTheLibraryFolder)
{
    // Sets no value, because this store stands on the library folder and not on the temporary one.
    Config config;
    EXPECT_EQ(config.path(), vdl::utils::libraryDirectoryFor(std::getenv("VANDREL_DOCUMENTS_DIR")) + "config.json");
}

} // namespace
