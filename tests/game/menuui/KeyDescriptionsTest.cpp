/*
 * Checks the table that turns key codes into commands or callbacks. battleMap builds one from
 * default keys and settings, while other tests start without defaults and bind by hand. A press
 * goes through handleKey, and its result is checked together with the calls that the registered
 * commands note. Settings are read when the table is built or reloaded, so a test writes them
 * first.
 */
#include "menuui/KeyDescriptions.h"

#include "core/Config.h"
#include "menuui/KeyMap.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using vdl::test::LogCapture;
using vdl::test::TempFolder;
using vdl::utils::ConfigurableKey;
using vdl::utils::KeyDescriptions;

constexpr int32_t kE = 97;  // "E"
constexpr int32_t kF = 98;  // "F"
constexpr int32_t kX = 116; // "X"
constexpr int32_t kSpace = 59;
constexpr int32_t kEnter = 164;

class KeyDescriptionsTest : public ::testing::Test {
protected:
    KeyDescriptionsTest()
    {
        commands.registerCommand("endTurn", [this] { calls.push_back("endTurn"); }, "", this);
        commands.registerCommand("fire", [this] { calls.push_back("fire"); }, "", this);
        commands.registerCommand("say", [this](const std::string& text) { calls.push_back("say " + text); }, "", this);
    }

    // The prefixes select the settings of the primary and the alternate set. The trailing space
    // matters: without it the first would also match the start of the alternate names.
    std::unique_ptr<KeyDescriptions> battleMap()
    {
        return std::make_unique<KeyDescriptions>(factory, commands, "bind-ingame ", "bind-ingame-alternate ", config,
                                                 &keys, keyMap);
    }

    TempFolder folder;
    LogCapture capture;
    core::Config config{folder.path()};
    menuui::KeyMap keyMap;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    std::vector<std::string> calls;
    // A row holds the primary key, alternate key, command, description and action number. The 0
    // leaves Fire without an alternate key, and Scroll has no command, so it is found by its
    // action.
    std::vector<ConfigurableKey> keys{
        {kE, kEnter, "endTurn();", "End Turn", 0},
        {kF, 0, "fire();", "Fire", 0},
        {kSpace, kX, "", "Scroll", 7},
    };
};

TEST_F(KeyDescriptionsTest, DefaultsBindBothSets)
{
    auto table = battleMap();
    EXPECT_TRUE(table->handleKey(kE, false, false, false));
    EXPECT_TRUE(table->handleKey(kEnter, false, false, false));
    EXPECT_TRUE(table->handleKey(kF, false, false, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"endTurn", "endTurn", "fire"}));
    EXPECT_EQ(table->primaryKeyForAction(7), kSpace);
    EXPECT_EQ(table->alternateKeyForAction(7), kX);
    // The lookups report a miss differently: -1 for an unknown action, 0 for a null description.
    EXPECT_EQ(table->primaryKeyForAction(8), -1);
    EXPECT_EQ(table->keyForDescription(&keys[0], KeyDescriptions::KeySet::Alternate), kEnter);
    EXPECT_EQ(table->keyForDescription(nullptr, KeyDescriptions::KeySet::Primary), 0);
}

// A setting's name is the set's prefix plus the description, and it replaces the default of that
// set only. Ctrl with X becomes the one code kX + kControlBit, distinct from the plain X that is
// Scroll's alternate.
TEST_F(KeyDescriptionsTest, SettingsOverrideTheDefaults)
{
    config.setString("bind-ingame End Turn", "ctrl + X");
    config.setString("bind-ingame Scroll", "A");
    auto table = battleMap();
    EXPECT_FALSE(table->handleKey(kE, false, false, false)); // the primary default no longer runs
    EXPECT_TRUE(table->handleKey(kX, false, true, false));
    EXPECT_TRUE(table->handleKey(kEnter, false, false, false)); // the alternate default still does
    EXPECT_EQ(calls, (std::vector<std::string>{"endTurn", "endTurn"}));
    EXPECT_EQ(table->primaryKeyForAction(7), 93);
    EXPECT_EQ(table->keyForDescription(&keys[0], KeyDescriptions::KeySet::Primary), kX + KeyDescriptions::kControlBit);
}

TEST_F(KeyDescriptionsTest, UnknownSettingNamesWarnOncePerBuild)
{
    config.setString("bind-ingame Retreat", "R");
    auto table = battleMap();
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"warning: No configurable key for description 'Retreat'"});
    // The reload meets the same setting again, so the warnings go from 1 to 2.
    table->reload();
    EXPECT_EQ(capture.warnings(), 2);
}

TEST_F(KeyDescriptionsTest, ModifiersMakeDifferentCodes)
{
    auto table = battleMap();
    // Modifiers are part of the looked-up code, so a modified E doesn't fall back to the plain
    // one.
    EXPECT_FALSE(table->handleKey(kE, true, false, false));
    EXPECT_FALSE(table->handleKey(kE, false, false, true));
    table->setCommandBinding(kE + KeyDescriptions::kShiftBit, "say(\"shifted\");");
    EXPECT_TRUE(table->handleKey(kE, true, false, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"say shifted"}));
}

TEST_F(KeyDescriptionsTest, UnparsableCommandLogsOnTheFirstPressOnly)
{
    KeyDescriptions table(factory, commands, "", "", config, nullptr, keyMap);
    table.setCommandBinding(kX, "say(\"unterminated");
    EXPECT_FALSE(table.handleKey(kX, false, false, false));
    ASSERT_EQ(capture.warnings(), 1);
    EXPECT_TRUE(capture.contains("warning: Can't parse keyboard shortcut: "));
    // The failed parse is remembered: this press is refused too but adds no warning.
    EXPECT_FALSE(table.handleKey(kX, false, false, false));
    EXPECT_EQ(capture.warnings(), 1);
}

TEST_F(KeyDescriptionsTest, ParsedCommandsAreKeptAndRebindingDropsThem)
{
    KeyDescriptions table(factory, commands, "", "", config, nullptr, keyMap);
    table.setCommandBinding(kX, "say(\"one\");");
    EXPECT_TRUE(table.handleKey(kX, false, false, false));
    EXPECT_TRUE(table.handleKey(kX, false, false, false));
    // Rebinding must discard the command parsed from the old text, or the third press would say
    // "one" again.
    table.setCommandBinding(kX, "say(\"two\");");
    EXPECT_TRUE(table.handleKey(kX, false, false, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"say one", "say one", "say two"}));
}

// A callback takes the command's place for the press, yet the result is false, so false doesn't
// mean that nothing ran. Reload brings the default command back.
TEST_F(KeyDescriptionsTest, CallbacksRunFirstAndReloadDropsThem)
{
    auto table = battleMap();
    int pressed = 0;
    table->bindKey(kE, [&] { ++pressed; });
    EXPECT_FALSE(table->handleKey(kE, false, false, false)); // callbacks let the key go on
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(calls.empty());
    table->reload();
    EXPECT_TRUE(table->handleKey(kE, false, false, false));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"endTurn"});
}

TEST_F(KeyDescriptionsTest, TextGoesToTheTextCallback)
{
    KeyDescriptions table(factory, commands, "", "", config, nullptr, keyMap);
    // Without a callback the text is dropped, not held back: typed ends as "ab" alone.
    table.sendText("ignored");
    std::string typed;
    table.setTextCallback([&](const std::string& text) { typed += text; });
    table.sendText("ab");
    EXPECT_EQ(typed, "ab");
    EXPECT_EQ(table.primaryPrefix(), "");
}

} // namespace
