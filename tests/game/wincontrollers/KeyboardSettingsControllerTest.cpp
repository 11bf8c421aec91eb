/*
 * Taps the rows of a key settings window and presses keys, then checks what the window shows and
 * what it stores. The fixture builds the widgets, a table of four entries, one KeyDescriptions
 * over that table and a second one that binds just escape. A tapped row becomes pending, the next
 * key travels through the handler to the controller, and the outcome is read back from the
 * settings, the bindings and the row texts. Settings and list sizes are put in place before
 * open(), which builds the rows from them.
 */
#include "wincontrollers/KeyboardSettingsController.h"

#include "menuui/KeyHandler.h"

#include "ControllerScene.h"

namespace keyboardsettingscontrollertest {

using vdl::utils::ConfigurableKey;
using vdl::utils::KeyDescriptions;
using wincontrollers::KeyboardSettingsController;
using KeySet = KeyDescriptions::KeySet;

// Key codes as the handler takes them, without modifiers. A held ctrl adds 4096, so ctrl + y
// becomes 4096 + 148 = 4244.
constexpr int32_t kEnter = 164;
constexpr int32_t kEscape = 6;
constexpr int32_t kF1 = 47;
constexpr int32_t kCtrl = 14;
constexpr int32_t kY = 148;
constexpr int32_t kG = 130;

class KeyboardSettingsControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        list = add<ax::ui::ListView>("listShortcuts");
        // High enough for the four rows of the table, so the slider stays hidden until a test adds
        // rows and shrinks the list.
        list->setContentSize(ax::Size(400.0f, 1000.0f));
        panel = add<ax::ui::Layout>("typeKeyPanel");
        prompt = add<ax::ui::Text>("typeKeyText", panel);
        slider = add<ax::ui::Slider>("mainSlider");
        // A setting's name is the prefix followed by the entry's description, such as "bind-ingame
        // End Turn" for its primary key. The table is passed by address; keys is declared before
        // bindings and so outlives them.
        bindings = std::make_unique<KeyDescriptions>(game->scriptMethods(), game->commands(), "bind-ingame ",
                                                     "bind-ingame-alternate ", config(), &keys, keyNames);
        // Has neither table nor prefixes. Its one binding, set below, shows whether a key got past
        // the row that waits for one.
        base = std::make_unique<KeyDescriptions>(game->scriptMethods(), game->commands(), "", "", config(), nullptr,
                                                 keyNames);
        game->commands().registerCommand("pressed", [this](uint32_t code) { runs.push_back(code); }, "", this);
        base->setCommandBinding(kEscape, "pressed(6);");
        handler.setBaseBindings(base.get());
    }
    void TearDown() override
    {
        // The controller was opened over the scene's root, commands and settings, so it goes
        // before the base class takes the scene down.
        controller.reset();
        ControllerScene::TearDown();
    }

    void open()
    {
        controller = openController<KeyboardSettingsController>(root, game->commands(), game->mod(), config(), handler,
                                                                keyNames, *bindings, keys);
    }
    // Taps the row of entry `index`.
    void tapRow(size_t index) { controller->onRowTouched(list->getItem(static_cast<int64_t>(index)), 2); }
    // An empty result means nothing is stored and the entry's default applies; a key that was
    // taken away is stored as "none" instead.
    std::string setting(const std::string& name) { return config().getString(name); }

    // An entry holds its default primary key, default alternate key, script, description and
    // action number. Key 0 means no key. Pan Up has no script and is looked up by its action 1;
    // its keys 146 and 28 read as w and up arrow.
    std::vector<ConfigurableKey> keys{
        {kEnter, 0, "endTurn();", "End Turn", 0},
        {kEscape, 0, "showMainMenu();", "Menu", 0},
        {59, 0, "selectNextEntity();", "Select Next Unit", 0},
        {146, 28, "", "Pan Up", 1},
    };
    ax::ui::ListView* list = nullptr;
    ax::ui::Layout* panel = nullptr;
    ax::ui::Text* prompt = nullptr;
    ax::ui::Slider* slider = nullptr;
    menuui::KeyHandler handler{nullptr};
    std::unique_ptr<KeyDescriptions> bindings;
    std::unique_ptr<KeyDescriptions> base;
    wincontrollerstest::Opened<KeyboardSettingsController> controller;
    std::vector<uint32_t> runs;
};

TEST_F(KeyboardSettingsControllerTest, RowsShowEachEntrysShortcuts)
{
    config().setString("bind-ingame-alternate Menu", "ctrl + cmd + a");
    open();
    // The checks below index rows by entry, so a wrong row count has to end the test here.
    ASSERT_EQ(list->getItems().size(), keys.size());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(controller->primaryText(0), "[enter]");
    EXPECT_EQ(controller->alternateText(0), "") << "no key shows nothing";
    EXPECT_EQ(controller->alternateText(1), "[ctrl + cmd + a]");
    EXPECT_EQ(controller->primaryText(3), "[w]");
    EXPECT_EQ(controller->alternateText(3), "[up arrow]");
    EXPECT_FALSE(slider->isVisible()) << "every row fits";
    // The texts are in the mod's general font, whose name already holds its folder.
    auto* label = dynamic_cast<ax::ui::Text*>(list->getItem(0)->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "End Turn");
    EXPECT_EQ(label->getFontName(), game->mod().getGeneralUIFont());
}

// The description column ends where its row ends: a long description wraps in the row instead of
// running past the list's edge.
TEST_F(KeyboardSettingsControllerTest, EveryTextOfARowStaysInsideTheRow)
{
    open();
    ASSERT_EQ(list->getItems().size(), keys.size());
    for (ax::ui::Widget* row : list->getItems()) {
        for (ax::Node* text : row->getChildren()) {
            SCOPED_TRACE(std::string(text->getName()));
            EXPECT_GE(text->getPosition().x, 0.0f);
            // Position plus width is the right edge, which takes the text's x position as its left
            // edge.
            EXPECT_LE(text->getPosition().x + text->getContentSize().width, row->getContentSize().width);
        }
    }
}

// A key's name is never broken over two lines, on a list too narrow for it in a fifth of its width
// as after a rebinding to a long name, and the description starts after a gap.
TEST_F(KeyboardSettingsControllerTest, KeyNamesStayWholeWithAGapBeforeTheDescription)
{
    // A fifth of this width is 100 units; a key column has to grow past that where a bracketed
    // name needs more.
    list->setContentSize(ax::Size(500.0f, 1000.0f));
    config().setString("bind-ingame-alternate Menu", "ctrl + backspace");
    open();
    // A failed ASSERT in here leaves the lambda but not the test, so the checks after each call
    // still run.
    const auto check = [&] {
        for (ax::ui::Widget* row : list->getItems()) {
            auto* primary = dynamic_cast<ax::ui::Text*>(row->getChildren().at(0));
            auto* alternate = dynamic_cast<ax::ui::Text*>(row->getChildren().at(1));
            auto* description = dynamic_cast<ax::ui::Text*>(row->getChildByName("label"));
            ASSERT_TRUE(primary != nullptr && alternate != nullptr && description != nullptr);
            SCOPED_TRACE(std::string(description->getString()));
            for (ax::ui::Text* key : {primary, alternate}) {
                // The size the text needs for itself is compared with the size the layout gave it;
                // a larger need would mean wrapping or clipping.
                EXPECT_LE(key->getAutoRenderSize().width, key->getContentSize().width) << key->getString();
                // At a font size of 20 the limit is 30: one line fits under it, two lines would
                // not.
                EXPECT_LE(key->getAutoRenderSize().height, key->getFontSize() * 1.5f) << "one line: " << key->getString();
            }
            EXPECT_LE(primary->getPositionX() + primary->getContentSize().width, alternate->getPositionX());
            // Strictly less, unlike the check above: the two key columns may touch, but the
            // description needs a gap.
            EXPECT_LT(alternate->getPositionX() + alternate->getContentSize().width, description->getPositionX());
        }
    };
    check();
    EXPECT_EQ(controller->alternateText(1), "[ctrl + backspace]");
    EXPECT_EQ(controller->alternateText(3), "[up arrow]");
    // A rebinding lays the columns out again for the names it brings.
    tapRow(2);
    handler.keyPressed(kF1);
    EXPECT_EQ(controller->primaryText(2), "[f1]");
    EXPECT_EQ(controller->alternateText(2), "[space]");
    check();
}

// The new key becomes the primary one, the old primary moves to the alternate place, and the entry
// that held the new key loses it.
TEST_F(KeyboardSettingsControllerTest, RebindingToAnotherEntrysAlternate)
{
    config().setString("bind-ingame-alternate Menu", "f1");
    open();
    tapRow(0);
    ASSERT_EQ(controller->pending(), &keys[0]);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(prompt->getString(), "Press the new key for 'End Turn'");
    handler.keyPressed(kF1);
    // "none" is written rather than the setting being dropped, so the entry is recorded as having
    // no alternate key.
    EXPECT_EQ(setting("bind-ingame-alternate Menu"), "none");
    EXPECT_EQ(setting("bind-ingame End Turn"), "f1");
    EXPECT_EQ(setting("bind-ingame-alternate End Turn"), "enter");
    EXPECT_EQ(bindings->keyForDescription(&keys[0], KeySet::Primary), kF1);
    EXPECT_EQ(bindings->keyForDescription(&keys[1], KeySet::Alternate), 0);
    EXPECT_EQ(controller->primaryText(0), "[f1]");
    EXPECT_EQ(controller->alternateText(0), "[enter]");
    EXPECT_EQ(controller->alternateText(1), "");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(controller->pending(), nullptr);
}

// The stored f2 moves to the alternate place as the replaced primary. The pressed enter equals the
// entry's default, so no primary setting is needed.
TEST_F(KeyboardSettingsControllerTest, TheEntrysOwnDefaultDropsTheSetting)
{
    config().setString("bind-ingame End Turn", "f2");
    open();
    tapRow(0);
    handler.keyPressed(kEnter);
    EXPECT_EQ(setting("bind-ingame End Turn"), "") << "dropped: the default applies";
    EXPECT_EQ(setting("bind-ingame-alternate End Turn"), "f2");
    EXPECT_EQ(controller->primaryText(0), "[enter]");
}

TEST_F(KeyboardSettingsControllerTest, CtrlHeldBeforeTheTapMakesACtrlShortcut)
{
    open();
    handler.keyPressed(kCtrl); // no row waits: only held
    EXPECT_EQ(setting("bind-ingame Select Next Unit"), "");
    tapRow(2);
    handler.keyPressed(kY);
    EXPECT_EQ(setting("bind-ingame Select Next Unit"), "ctrl + y");
    EXPECT_EQ(controller->primaryText(2), "[ctrl + y]");
    // 148 for y plus 4096 for ctrl.
    EXPECT_EQ(bindings->keyForDescription(&keys[2], KeySet::Primary), 4244);
    EXPECT_EQ(setting("bind-ingame-alternate Select Next Unit"), "space");
}

TEST_F(KeyboardSettingsControllerTest, AKeyWithoutANameIsRefusedAndTheBindingKept)
{
    open();
    tapRow(0);
    handler.keyPressed(31); // the keypad's "+", whose name the main key holds
    EXPECT_EQ(setting("bind-ingame End Turn"), "");
    EXPECT_EQ(controller->primaryText(0), "[enter]");
    EXPECT_EQ(controller->pending(), &keys[0]) << "still waiting for a key";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(prompt->getString(), "That key can't be used. Press another key for 'End Turn'");
    EXPECT_TRUE(capture.has("warning: KeyboardSettings: key 31 has no name; 'End Turn' keeps its keys"));
    // No second tap comes before this key: the refusal left the row pending, so the next usable
    // key completes the rebinding.
    handler.keyPressed(kG);
    EXPECT_EQ(setting("bind-ingame End Turn"), "g");
}

// While a row waits for its key every key is that key; otherwise the keys act as in any window,
// escape closing it.
TEST_F(KeyboardSettingsControllerTest, KeysGoNowhereElseOnlyWhileARowWaitsForOne)
{
    open();
    handler.keyPressed(kEscape);
    EXPECT_EQ(runs, std::vector<uint32_t>{6}) << "escape goes on to the window's cancel";
    runs.clear();
    tapRow(0);
    handler.keyPressed(kEscape);
    // The waiting row took escape, so the base binding did not run although escape is bound there.
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(setting("bind-ingame End Turn"), "escape");
    handler.keyPressed(kEscape);
    EXPECT_EQ(runs, std::vector<uint32_t>{6}) << "the key taken, the capture leaves";
    runs.clear();
    tapRow(0);
    // The controller goes while row 0 still waits, which is the case where a leftover capture
    // would swallow the next key.
    controller.reset();
    handler.keyPressed(kEscape);
    EXPECT_EQ(runs, std::vector<uint32_t>{6}) << "the capture leaves with the window";
}

TEST_F(KeyboardSettingsControllerTest, ResetRestoresEveryDefaultAtOnce)
{
    config().setString("bind-ingame End Turn", "f1");
    config().setString("bind-ingame-alternate Pan Up", "none");
    open();
    ASSERT_TRUE(run("resetShortcuts();"));
    EXPECT_EQ(setting("bind-ingame End Turn"), "");
    EXPECT_EQ(setting("bind-ingame-alternate Pan Up"), "");
    EXPECT_EQ(controller->primaryText(0), "[enter]");
    // Looks up the entry with action 1, Pan Up, whose "none" has given way to its default
    // alternate 28.
    EXPECT_EQ(bindings->alternateKeyForAction(1), 28);
}

TEST_F(KeyboardSettingsControllerTest, ManyRowsScrollWithTheSliderAndTheWheel)
{
    // Together with the four entries this makes 34 rows. Adding may move the entries in memory, so
    // it happens before open() and before a pointer to an entry is in use.
    for (int i = 0; i < 30; ++i)
        keys.push_back({0, 0, "", "Extra " + std::to_string(i), 0});
    list->setContentSize(ax::Size(400.0f, 200.0f));
    open();
    EXPECT_TRUE(slider->isVisible());
    // Lays the rows out now, as no frame runs in this test and scrolling needs to know how long
    // the list is.
    list->runLayout();
    EXPECT_TRUE(controller->mouseScrolled(ax::Vec2(10.0f, 10.0f), ax::Vec2(0.0f, 200.0f)));
    EXPECT_GT(slider->getPercent(), 0);
    // A wheel event without movement is reported as not handled.
    EXPECT_FALSE(controller->mouseScrolled(ax::Vec2(10.0f, 10.0f), ax::Vec2(0.0f, 0.0f)));
}

} // namespace keyboardsettingscontrollertest
