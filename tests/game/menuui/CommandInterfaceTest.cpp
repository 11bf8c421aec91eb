/*
 * Drives the command console through real command, key and log objects. Input arrives by two
 * routes, key codes through the key handler and text through insertText, and both edit the same
 * line. Enter runs that line through the command manager, where the test command notes its text,
 * while echoes, warnings and completion lists go to the log history. The log's lines are drawn as
 * labels, which the tests read after an update so that new lines, level changes and scrolling
 * show.
 */
#include "menuui/CommandInterface.h"

#include "2d/Label.h"
#include "base/Layer.h"
#include "core/Config.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "utils/Log.h"
#include "utils/LogHistory.h"
#include "utils/Strings.h"
#include "utils/TextLayout.h"

#include "MenuScene.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace commandinterfacetest {

using menuui::CommandInterface;

// Codes as the key handler takes them, not characters: Tab is 8 here, while the text route sends
// '\t'.
constexpr int32_t kBackspace = 7;
constexpr int32_t kTab = 8;
constexpr int32_t kEscape = 6;
constexpr int32_t kEnter = 164;

// Members are declared in dependency order, queries before factory before commands, and the
// console is built last from the others. The key handler gets a null dispatcher, so the tests call
// it directly.
class CommandInterfaceTest : public menuuitest::MenuScene {
protected:
    void SetUp() override
    {
        MenuScene::SetUp();
        // The current history is global, so the old pointer is kept for TearDown. Lines logged
        // through it now land in the object the tests read.
        previousHistory = vdl::utils::LogHistory::current();
        vdl::utils::LogHistory::setCurrent(&history);
        layer = ax::Layer::create();
        layer->setVisible(false);
        scene->addChild(layer);
        commands.registerCommand("say", [this](const std::string& text) { said.push_back(text); }, "", this);
        console = std::make_unique<CommandInterface>(*layer, factory, commands, keys, config, names, history);
    }

    void TearDown() override
    {
        // The console goes first, while the scene, its layer and the history it was built on still
        // exist.
        console.reset();
        vdl::utils::LogHistory::setCurrent(previousHistory);
        MenuScene::TearDown();
    }

    void open()
    {
        std::string error;
        // A failed ASSERT returns from this helper only; the calling test carries on with a closed
        // console.
        ASSERT_TRUE(commands.runText("showCommandInterface();", error)) << error;
        console->update(0.0f); // the opening frame ends
    }

    void type(const std::string& text) { console->insertText(text.data(), text.size()); }

    bool historyHas(const std::string& line) const
    {
        for (size_t i = 0; i < history.lineCount(true); ++i)
            if (history.lineAt(i, true).text == line)
                return true;
        return false;
    }

    vdl::test::TempFolder folder;
    core::Config config{folder.path()};
    menuui::KeyMap names;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    menuui::KeyHandler keys{nullptr};
    vdl::utils::LogHistory history{"console"};
    vdl::utils::LogHistory* previousHistory = nullptr;
    ax::Layer* layer = nullptr;
    std::unique_ptr<CommandInterface> console;
    std::vector<std::string> said;
};

// Opening shows the layer and installs the console's bindings in the key handler; closing undoes
// both and empties the input, so no half-typed line is left behind.
TEST_F(CommandInterfaceTest, OpensByCommandTakesTheKeyboardAndGivesItBack)
{
    EXPECT_FALSE(console->isOpen());
    std::string error;
    ASSERT_TRUE(commands.runText("showCommandInterface();", error));
    EXPECT_TRUE(console->isOpen());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(keys.consoleBindings(), &console->bindings());
    EXPECT_GT(console->maxLines(), 0);
    type("x"); // typed in the frame that opened it: the console's
    EXPECT_EQ(console->input(), "x");
    console->deleteBackward();
    console->update(0.0f);

    keys.textKeyEvent(u'a');
    keys.textKeyEvent(u'b');
    type("c");
    EXPECT_EQ(console->input(), "abc");
    EXPECT_EQ(console->inputLabel()->getString(), "> abc");
    // Each of the two calls removes one character: "abc", "ab", "a".
    keys.keyPressed(kBackspace);
    console->deleteBackward();
    EXPECT_EQ(console->inputLabel()->getString(), "> a");
    type("\xEF\x9C\x80"); // an arrow key's text is dropped
    EXPECT_EQ(console->input(), "a");

    keys.keyPressed(kEscape);
    EXPECT_FALSE(console->isOpen());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(keys.consoleBindings(), nullptr);
    EXPECT_EQ(console->input(), "");
    ASSERT_TRUE(commands.runText("hideCommandInterface();", error)); // closed: nothing
    EXPECT_FALSE(console->isOpen());
}

TEST_F(CommandInterfaceTest, EnterRunsTheLineAndEchoesIt)
{
    open();
    type("say(\"hi\");");
    keys.keyPressed(kEnter);
    EXPECT_EQ(said, std::vector<std::string>{"hi"});
    EXPECT_TRUE(historyHas("> say(\"hi\");"));
    EXPECT_EQ(console->input(), "");
    EXPECT_EQ(console->inputLabel()->getString(), "> ");

    // The text keyboard's return does the same; an empty line runs nothing.
    type("say(\"again\");");
    type("\n");
    keys.keyPressed(kEnter);
    EXPECT_EQ(said, (std::vector<std::string>{"hi", "again"}));
}

TEST_F(CommandInterfaceTest, ParseErrorsAreLoggedWithTheirPosition)
{
    open();
    type("say(\"hi\";");
    keys.keyPressed(kEnter);
    EXPECT_TRUE(said.empty());
    bool found = false;
    for (size_t i = 0; i < history.lineCount(true); ++i) {
        const auto& line = history.lineAt(i, true);
        // A log line begins with its level. "warning: " is 9 characters, so position 9 means the
        // message follows directly. The match ends at "col " and leaves the column number open.
        if (line.level == LOGGER_WARNING && line.text.find("CommandInterface: can't run 'say(\"hi\";': Line 1, col ") == 9)
            found = true;
    }
    EXPECT_TRUE(found);
}

// Completion extends the input to the longest prefix its candidates share. "spa" matches spawnArmy
// and spawnUnit but not speed, and grows to "spawn"; "xyz" matches nothing and stays. "sh" gives
// showGrid because showCommandInterface is left out; counted in, it would cut the result to
// "show".
TEST_F(CommandInterfaceTest, TabCompletesCommandNames)
{
    for (const char* name : {"spawnArmy", "spawnUnit", "speed", "showGrid"})
        commands.registerCommand(name, [] {}, "", this);
    open();
    struct Case {
        const char* input;
        const char* completed;
    };
    // The console's own show and hide commands are never offered.
    const Case cases[] = {
        {"showC", "showC"},   {"hideC", "hideC"}, {"sh", "showGrid"}, {"ver", "verbose"},
        {"spa", "spawn"},     {"xyz", "xyz"},     {"spawnU", "spawnUnit"},
    };
    for (const Case& c : cases) {
        while (!console->input().empty())
            console->deleteBackward();
        type(c.input);
        keys.keyPressed(kTab);
        EXPECT_EQ(console->input(), c.completed) << c.input;
    }

    // Two candidates without a longer shared prefix: listed in the log in columns.
    while (!console->input().empty())
        console->deleteBackward();
    type("spawn");
    // Indexes start at 0, so the count before the Tab is the index of the line it adds.
    const size_t before = history.lineCount(false);
    type("\t");
    EXPECT_EQ(console->input(), "spawn");
    ASSERT_EQ(history.lineCount(false), before + 1);
    EXPECT_EQ(history.lineAt(before, false).text, "spawnArmy spawnUnit");
}

// Texts run down the columns, each as wide as the longest text plus a space. Thirty texts in eight
// columns need 4 rows: six columns of 4 and two of 3. A full row has 8 * 9 + 7 = 79 characters, as
// the last column isn't padded.
TEST_F(CommandInterfaceTest, CompletionListFitsEightyColumns)
{
    struct Case {
        std::vector<std::string> texts;
        std::string columns;
    };
    std::vector<std::string> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back("command" + std::to_string(10 + i)); // 9 characters: 8 columns of 10
    const Case cases[] = {
        {{}, ""},
        {{"a", "bb", "c"}, "a  bb c"},
        {thirty,
         "command10 command14 command18 command22 command26 command30 command34 command37\n"
         "command11 command15 command19 command23 command27 command31 command35 command38\n"
         "command12 command16 command20 command24 command28 command32 command36 command39\n"
         "command13 command17 command21 command25 command29 command33"},
    };
    for (const Case& c : cases) {
        const std::string text = vdl::utils::formatColumns(c.texts, CommandInterface::kCompletionColumns);
        EXPECT_EQ(text, c.columns);
        if (c.texts.size() == 30)
            for (const std::string& line : vdl::utils::splitString(text, '\n'))
                EXPECT_LE(line.size(), 80u);
    }
}

// The lines are logged before the console opens, so it must show earlier entries too. With its
// level in front the long warning has 309 bytes before it is cut.
TEST_F(CommandInterfaceTest, LinesShowTheLogsTailInTheirLevelsColours)
{
    history.addLine("first", LOGGER_INFO);
    history.addLine(std::string(300, 'w'), LOGGER_WARNING);
    history.addLine("broken", LOGGER_ERROR);
    history.addLine("detail", LOGGER_DEBUG);
    open();
    const auto& labels = console->lineLabels();
    ASSERT_EQ(labels.size(), 3u); // the debug line is not in the info-and-above list
    EXPECT_EQ(labels[0]->getString(), "info: first");
    EXPECT_EQ(labels[1]->getString().size(), CommandInterface::kMaxLineBytes);
    EXPECT_EQ(labels[2]->getString(), "error: broken");
    EXPECT_EQ(labels[1]->getTextColor(), ax::Color4B(255, 195, 63, 255));
    EXPECT_EQ(labels[2]->getTextColor(), ax::Color4B(255, 127, 127, 255));
    EXPECT_EQ(labels[0]->getTextColor(), ax::Color4B(255, 255, 255, 255));
    // Fewer lines than fit: they sit at the bottom of the band, the newest lowest.
    EXPECT_FLOAT_EQ(labels[2]->getPositionY(), console->top() - console->lineHeight() * console->maxLines());
    EXPECT_FLOAT_EQ(labels[0]->getPositionY() - labels[1]->getPositionY(), console->lineHeight());

    std::string error;
    // verbose() is a toggle. After the second call the fourth label is still in the list but
    // hidden, so the list's size doesn't tell how many lines are shown.
    ASSERT_TRUE(commands.runText("verbose();", error));
    console->update(0.0f);
    ASSERT_EQ(console->lineLabels().size(), 4u);
    EXPECT_EQ(console->lineLabels()[3]->getString(), "debug: detail");
    EXPECT_EQ(console->lineLabels()[3]->getTextColor(), ax::Color4B(204, 204, 204, 255));
    ASSERT_TRUE(commands.runText("verbose();", error));
    console->update(0.0f);
    EXPECT_FALSE(console->isVerbose());
    EXPECT_FALSE(console->lineLabels()[3]->isVisible());
}

// The result tells whether the console took the wheel. A point exactly on the band's lower edge,
// top less height, already counts as outside.
TEST_F(CommandInterfaceTest, WheelScrollsBackOnlyOverTheOpenBand)
{
    const ax::Vec2 onBand(100.0f, 790.0f);
    EXPECT_FALSE(console->mouseScrolled(onBand, ax::Vec2(0.0f, -40.0f))) << "closed: the window below gets it";
    for (int i = 0; i < 40; ++i)
        history.addText("line " + std::to_string(i));
    open();
    const float below = console->top() - console->consoleHeight();
    EXPECT_FALSE(console->mouseScrolled(ax::Vec2(100.0f, below), ax::Vec2(0.0f, -40.0f)));

    const int32_t maxLines = console->maxLines();
    ASSERT_LT(maxLines, 40);
    const std::string newest = console->lineLabels().back()->getString();
    EXPECT_EQ(newest, "line 39");
    // Four turns of -40 scroll 40 points, one line back.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(console->mouseScrolled(onBand, ax::Vec2(0.0f, -40.0f)));
    // The part of a line that one turn scrolls must carry over to the next: rounding each turn by
    // itself would give 0 or a multiple of 4, not -1.
    EXPECT_EQ(console->lineOffset(), -1);
    console->update(0.0f);
    EXPECT_EQ(console->lineLabels().back()->getString(), "line 38");
    // Far back stops at the oldest line; forward past the newest stops there.
    EXPECT_TRUE(console->mouseScrolled(onBand, ax::Vec2(0.0f, -100000.0f)));
    EXPECT_EQ(console->lineOffset(), maxLines - 40);
    EXPECT_TRUE(console->mouseScrolled(onBand, ax::Vec2(0.0f, 100000.0f)));
    EXPECT_EQ(console->lineOffset(), 0);
}

} // namespace commandinterfacetest
