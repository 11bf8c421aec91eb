/*
 * Drives a key handler press by press and checks which layer answers: the capture callback first,
 * then the console's bindings, then the window's, then the base ones. The fixture's commands
 * append their name and shortcut code to `runs`, so an entry such as "console 164" tells both
 * which table answered and under which code. The handler is given raw pointers to tables the tests
 * own, and it remembers held keys between calls, so releases matter as much as presses.
 */
#include "menuui/KeyHandler.h"

#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "core/Config.h"
#include "menuui/KeyDescriptions.h"
#include "menuui/KeyMap.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace keyhandlertest {

using menuui::KeyHandler;
using vdl::utils::ConfigurableKey;
using vdl::utils::KeyDescriptions;

constexpr int32_t kEscape = 6;
constexpr int32_t kTab = 8;
constexpr int32_t kBackspace = 7;
constexpr int32_t kCtrl = 14;
constexpr int32_t kShift = 12;
constexpr int32_t kGrave = 123;
constexpr int32_t kEnter = 164;
constexpr int32_t kY = 148;
constexpr int32_t kW = 146;
constexpr int32_t kUpArrow = 28;

class KeyHandlerTest : public ::testing::Test {
protected:
    KeyHandlerTest()
    {
        for (const char* name : {"base", "window", "console", "pan"})
            commands.registerCommand(name, [this, name](uint32_t code) { runs.push_back(name + std::string(" ") + std::to_string(code)); }, "", this);
    }

    // A table of one context whose commands record their shortcut code.
    std::unique_ptr<KeyDescriptions> table(const std::string& command, std::initializer_list<int32_t> codes,
                                           const std::vector<ConfigurableKey>* keys = nullptr)
    {
        // Code 6 for "base" is bound to the text "base(6);", which runs as a command and leaves
        // "base 6" in `runs`.
        auto result = std::make_unique<KeyDescriptions>(factory, commands, "", "", config, keys, names);
        for (int32_t code : codes)
            result->setCommandBinding(code, command + "(" + std::to_string(code) + ");");
        return result;
    }

    // Members are built in this order and destroyed in reverse: the config needs the folder's
    // path, the factory needs `queries` and the commands need the factory.
    vdl::test::TempFolder folder;
    vdl::test::LogCapture capture;
    core::Config config{folder.path()};
    menuui::KeyMap names;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    std::vector<std::string> runs;
    KeyHandler handler{nullptr};
};

TEST_F(KeyHandlerTest, CaptureTakesEveryPressBeforeAnyBindings)
{
    auto base = table("base", {kEscape});
    auto console = table("console", {kEscape});
    handler.setBaseBindings(base.get());
    handler.setConsoleBindings(console.get());
    std::vector<std::string> captured;
    handler.setKeyCapture([&](int32_t code, bool ctrl, bool cmd) {
        captured.push_back(std::to_string(code) + (ctrl ? " ctrl" : "") + (cmd ? " cmd" : ""));
    });
    handler.keyPressed(kEscape);
    handler.keyPressed(kCtrl);
    handler.keyPressed(kY);
    // Ctrl reports itself without the ctrl flag, as modifiers are read from the keys held before
    // the press. Y keeps its plain code 148 and gets the modifier as a flag, where a binding would
    // be looked up as 4244.
    EXPECT_EQ(captured, (std::vector<std::string>{"6", "14", "148 ctrl"}));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(handler.isKeyHeld(kY));

    handler.setKeyCapture({});
    // Ctrl was marked held during the capture; left down, it would turn Escape into 4102 (6 +
    // 4096), which the console table does not bind.
    handler.keyReleased(kCtrl);
    handler.keyPressed(kEscape);
    EXPECT_EQ(runs, std::vector<std::string>{"console 6"});
}

// An open console ends the search whether or not it binds the key. Enter is bound in two tables
// and runs once.
TEST_F(KeyHandlerTest, ConsoleBindingsStopTheKeyThere)
{
    auto base = table("base", {kEscape, kEnter});
    auto window = table("window", {kEscape});
    auto console = table("console", {kEnter});
    handler.setBaseBindings(base.get());
    handler.setWindowBindings(window.get());
    handler.setConsoleBindings(console.get());
    handler.keyPressed(kEscape); // bound below the console only: nothing runs
    handler.keyPressed(kEnter);
    EXPECT_EQ(runs, std::vector<std::string>{"console 164"});
}

// Command text in the window's table ends the search, so Escape runs once. Enter has a callback
// there, which runs and still lets the base command follow; Tab has no window binding and reaches
// the base table.
TEST_F(KeyHandlerTest, WindowCommandTextStopsTheKeyAndCallbacksFallThrough)
{
    auto base = table("base", {kEscape, kEnter, kTab});
    auto window = table("window", {kEscape});
    int callbacks = 0;
    window->bindKey(kEnter, [&] { ++callbacks; });
    handler.setBaseBindings(base.get());
    handler.setWindowBindings(window.get());
    handler.keyPressed(kEscape);
    handler.keyPressed(kEnter);
    handler.keyPressed(kTab);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(runs, (std::vector<std::string>{"window 6", "base 164", "base 8"}));
}

TEST_F(KeyHandlerTest, CtrlThenYRunsTheShortcutAndCtrlItsOwnCode)
{
    // Y with ctrl held is looked up as 148 + 4096 = 4244. The ctrl press is looked up as 14,
    // without its own bit.
    auto base = table("base", {kCtrl, kY + KeyDescriptions::kControlBit});
    handler.setBaseBindings(base.get());
    handler.keyPressed(kCtrl);
    handler.keyPressed(kY);
    handler.keyReleased(kY);
    handler.keyReleased(kCtrl);
    handler.keyPressed(kY); // ctrl is up again: plain "y" is unbound
    EXPECT_EQ(runs, (std::vector<std::string>{"base 14", "base 4244"}));
}

TEST_F(KeyHandlerTest, ModifiersHeldBeforeTheKeyMakeTheShortcut)
{
    auto base = table("base", {kY + KeyDescriptions::kShiftBit});
    handler.setBaseBindings(base.get());
    handler.keyPressed(kShift);
    EXPECT_TRUE(runs.empty()); // shift is not held before its own press
    handler.keyPressed(kY);
    // 148 plus the shift bit, 16384.
    EXPECT_EQ(runs, std::vector<std::string>{"base 16532"});
}

// Zero is dropped before the capture sees it and before it is recorded as held.
TEST_F(KeyHandlerTest, CodeZeroIsNeitherDispatchedNorHeld)
{
    std::vector<int32_t> captured;
    handler.setKeyCapture([&](int32_t code, bool, bool) { captured.push_back(code); });
    handler.keyPressed(0);
    EXPECT_TRUE(captured.empty());
    EXPECT_FALSE(handler.isKeyHeld(0));
}

TEST_F(KeyHandlerTest, TextKeyboardCharacters)
{
    std::vector<int32_t> captured;
    handler.setKeyCapture([&](int32_t code, bool, bool) { captured.push_back(code); });
    auto console = table("console", {});
    std::string typed;
    console->setTextCallback([&](const std::string& text) { typed += text; });

    handler.textKeyEvent(u'a'); // console closed: nothing
    handler.setConsoleBindings(console.get());
    // Characters from the space to the tilde are typed; 0x7f, 0x1f and 0xe9 fall outside and are
    // dropped without becoming key presses.
    for (char16_t c : {u'a', u' ', u'~', u'\x7f', u'\x1f', u'\xe9'})
        handler.textKeyEvent(c);
    EXPECT_EQ(typed, "a ~");
    EXPECT_TRUE(captured.empty());

    struct Case {
        char16_t character;
        int32_t key;
    };
    // These characters stand for keys: the handler presses and releases the key in one call. The
    // capture gets the press although the console is open, and both 10 and 13 give Enter.
    const Case cases[] = {{8, kBackspace}, {9, kTab}, {10, kEnter}, {13, kEnter}, {167, kGrave}};
    for (const Case& c : cases) {
        captured.clear();
        handler.textKeyEvent(c.character);
        EXPECT_EQ(captured, std::vector<int32_t>{c.key}) << int(c.character);
        EXPECT_FALSE(handler.isKeyHeld(c.key)) << "pressed and released at once";
    }
}

TEST_F(KeyHandlerTest, HeldActionsReadTheWindowsPlainKeys)
{
    // The fields that matter here are the main code, the alternate code and, last, the action
    // number that isActionHeld takes. An alternate of 0 cannot match, since code 0 is not recorded
    // as held.
    const std::vector<ConfigurableKey> keys{{kW, kUpArrow, "", "Pan Up", 1}, {kY + KeyDescriptions::kControlBit, 0, "", "Pan Down", 2}};
    auto window = table("window", {}, &keys);
    auto console = table("console", {});
    EXPECT_FALSE(handler.isActionHeld(1)); // no window bindings
    handler.setWindowBindings(window.get());
    handler.keyPressed(kUpArrow);
    EXPECT_TRUE(handler.isActionHeld(1)); // through the alternate
    handler.keyReleased(kUpArrow);
    EXPECT_FALSE(handler.isActionHeld(1));
    handler.keyPressed(kW);
    EXPECT_TRUE(handler.isActionHeld(1));
    handler.setConsoleBindings(console.get());
    EXPECT_FALSE(handler.isActionHeld(1)) << "the console holds the keyboard";
    handler.setConsoleBindings(nullptr);

    // A binding with modifier bits never reads as held.
    handler.keyPressed(kCtrl);
    handler.keyPressed(kY);
    EXPECT_FALSE(handler.isActionHeld(2));
    EXPECT_FALSE(handler.isActionHeld(9));
}

TEST_F(KeyHandlerTest, ListensToTheDispatchersKeysAndTextKeyboard)
{
    auto* dispatcher = new ax::EventDispatcher();
    // A new dispatcher is disabled and drops events until it is enabled.
    dispatcher->setEnabled(true);
    {
        KeyHandler listening(dispatcher);
        auto base = table("base", {kY + KeyDescriptions::kControlBit, kEnter});
        listening.setBaseBindings(base.get());
        using Code = ax::EventKeyboard::KeyCode;
        ax::EventKeyboard ctrlDown(static_cast<Code>(kCtrl), true);
        ax::EventKeyboard yDown(static_cast<Code>(kY), true);
        ax::EventKeyboard ctrlUp(static_cast<Code>(kCtrl), false);
        dispatcher->dispatchEvent(&ctrlDown);
        dispatcher->dispatchEvent(&yDown);
        dispatcher->dispatchEvent(&ctrlUp);
        EXPECT_TRUE(listening.isKeyHeld(kY));
        EXPECT_FALSE(listening.isKeyHeld(kCtrl));
        // The event's data is a pointer to the character. Ctrl is up by now, so 13 arrives as
        // plain Enter, 164, and not as 4260.
        char16_t returnKey = 13;
        dispatcher->dispatchCustomEvent("iOSKeyboard", &returnKey);
        EXPECT_EQ(runs, (std::vector<std::string>{"base 4244", "base 164"}));
    }
    // Gone with the handler: nothing reaches a destroyed handler.
    char16_t returnKey = 13;
    dispatcher->dispatchCustomEvent("iOSKeyboard", &returnKey);
    EXPECT_EQ(runs.size(), 2u);
    dispatcher->release();
}

} // namespace keyhandlertest
