/*
 * Checks that the settings window and the stored configuration agree in both directions. The
 * controls are built by hand under the root node, a controller is opened over them, and the tests
 * then change settings through script commands or direct calls. Opening fills the controls from
 * the configuration, so stored values have to be set before that. Later changes are checked in the
 * configuration as well as on the buttons and boxes. Values outside the known ones and missing
 * controls are covered too.
 */
#include "wincontrollers/SettingsController.h"

#include "ControllerScene.h"

namespace settingscontrollertest {

using wincontrollers::SettingsController;

class SettingsControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        // The boxes are made from the controller's own list of keys, so a key added there gets its
        // "check-" box here without a change to the fixture.
        for (const char* key : SettingsController::kBoolKeys)
            add<ax::ui::CheckBox>(std::string("check-") + key);
        sizeButton = add<ax::ui::Button>("btnGraphicsSize");
        speedButton = add<ax::ui::Button>("btnGameSpeed");
        detailButton = add<ax::ui::Button>("btnDetailThreshold");
        auto* panel = add<ax::ui::Layout>("panelGraphics");
        // The order matters: graphicsCheckBox takes the position in this list, 0 for "hd-enabled",
        // 1 for "auto" and 2 for "sd", and the tests index `graphics` the same way. The boxes hang
        // under the panel and not directly under the root.
        for (const char* suffix : {"hd-enabled", "auto", "sd"})
            graphics.push_back(add<ax::ui::CheckBox>(std::string("check-graphics-") + suffix, panel));
        for (const char* name : {"screenResolutionButton", "mouseButton", "keyboardButton"})
            add<ax::ui::Button>(name);
    }
    wincontrollerstest::Opened<SettingsController> open()
    {
        return openController<SettingsController>(root, game->commands(), config());
    }
    // Searches the root's direct children, so it does not find the graphics boxes inside the
    // panel. The result is null when the name is missing or belongs to another kind of control.
    ax::ui::CheckBox* box(const std::string& name) { return dynamic_cast<ax::ui::CheckBox*>(root->getChildByName(name)); }

    ax::ui::Button* sizeButton = nullptr;
    ax::ui::Button* speedButton = nullptr;
    ax::ui::Button* detailButton = nullptr;
    std::vector<ax::ui::CheckBox*> graphics;
};

TEST_F(SettingsControllerTest, ShowsTheSettingsAndHidesTheOtherWindowsButtons)
{
    // Stored before open(), because the controls take their state from the configuration at that
    // moment. The sound setting is not stored here, so its ticked box shows the default.
    config().setBool("music-enabled", false);
    config().setBool("unlock-all-scenarios", true);
    config().setString("texture-res", "auto");
    config().setInt("game-speed", 3);
    auto controller = open();
    EXPECT_TRUE(box("check-sound-enabled")->isSelected());
    EXPECT_FALSE(box("check-music-enabled")->isSelected());
    EXPECT_TRUE(box("check-unlock-all-scenarios")->isSelected());
    EXPECT_FALSE(box("check-confirm-end-turn-enabled")->isSelected());
    EXPECT_EQ(sizeButton->getTitleText(), "Auto");
    EXPECT_EQ(speedButton->getTitleText(), "Fast 4X");
    EXPECT_EQ(detailButton->getTitleText(), "Standard"); // default 1
    EXPECT_FALSE(graphics[0]->isSelected());
    EXPECT_TRUE(graphics[1]->isSelected());
    EXPECT_FALSE(graphics[2]->isSelected());
    for (const char* name : {"screenResolutionButton", "mouseButton", "keyboardButton"})
        EXPECT_FALSE(root->getChildByName(name)->isVisible()) << name;
}

TEST_F(SettingsControllerTest, CheckBoxesWriteTheirSettings)
{
    auto controller = open();
    // Changing a box from code does not raise its event, so the command is run by hand. One run
    // takes in both changed boxes, and the untouched music box keeps its value.
    box("check-sound-enabled")->setSelected(false);
    box("check-disable-loss-smoothing")->setSelected(true);
    ASSERT_TRUE(run("settingsCheckBox();"));
    EXPECT_FALSE(config().getBool("sound-enabled"));
    EXPECT_TRUE(config().getBool("disable-loss-smoothing"));
    EXPECT_TRUE(config().getBool("music-enabled"));
}

TEST_F(SettingsControllerTest, GraphicsSizeStepsThroughItsThreeValues)
{
    struct Case {
        const char* stored;
        const char* written;
        const char* title; // empty: nothing happens
    };
    // The first three rows form the full circle high, auto, standard and back to high. "ultra" is
    // not part of it, so the stored value is left alone instead of being replaced by a default.
    const Case cases[] = {{"high", "auto", "Auto"}, {"auto", "standard", "SD"}, {"standard", "high", "HD"},
                          {"ultra", "ultra", ""}};
    for (const Case& c : cases) {
        config().setString("texture-res", c.stored);
        auto controller = open();
        // Opening has already set a title. Clearing it makes the check tell a title written by the
        // step from one left over, and lets "" stand for no change.
        sizeButton->setTitleText("");
        controller->changeGraphicsSize();
        EXPECT_EQ(config().getString("texture-res"), c.written) << c.stored;
        EXPECT_EQ(sizeButton->getTitleText(), c.title) << c.stored;
    }
}

TEST_F(SettingsControllerTest, SpeedAndDetailStepFromZeroToThreeAndRoundAgain)
{
    struct Case {
        const char* key;
        int stored;
        int written;
        const char* title; // empty: nothing happens
    };
    // A step adds one and goes back to 0 from 3 or above, so 7 becomes 0 just as 3 does. A
    // negative number is left as it is. For 2147483647 the limit has to be checked before adding,
    // since one more would overflow a signed 32-bit int.
    const Case cases[] = {
        {"game-speed", 3, 0, "Slow"},
        {"game-speed", 0, 1, "Standard"},
        // The speed controller keeps "game-speed" within 0 to 3; the detail threshold shows the rest.
        {"detailed-view-threshold", 7, 0, "Close"},
        {"detailed-view-threshold", -1, -1, ""},
        {"detailed-view-threshold", 1, 2, "Far"},
        {"detailed-view-threshold", 2, 3, "Never"},
        {"detailed-view-threshold", 3, 0, "Close"},
        // The settings file is the person's: the largest number starts the round again too.
        {"detailed-view-threshold", 2147483647, 0, "Close"},
    };
    for (const Case& c : cases) {
        config().setInt(c.key, c.stored);
        auto controller = open();
        ax::ui::Button* button = std::string(c.key) == "game-speed" ? speedButton : detailButton;
        button->setTitleText("");
        ASSERT_TRUE(run(std::string(c.key) == "game-speed" ? "changeGameSpeed();" : "changeDetailThreshold();"));
        EXPECT_EQ(config().getInt(c.key), c.written) << c.key << " " << c.stored;
        EXPECT_EQ(button->getTitleText(), c.title) << c.key << " " << c.stored;
    }
}

TEST_F(SettingsControllerTest, GraphicsCheckBoxChoosesOneSize)
{
    auto controller = open();
    ASSERT_TRUE(run("graphicsCheckBox(1);"));
    EXPECT_EQ(config().getString("texture-res"), "auto");
    EXPECT_FALSE(graphics[0]->isSelected());
    EXPECT_TRUE(graphics[1]->isSelected());
    EXPECT_FALSE(graphics[2]->isSelected());
    // Index 3 is past the last box. All the boxes are cleared, but the stored size stays "auto",
    // so what is shown and what is stored differ after such a call.
    ASSERT_TRUE(run("graphicsCheckBox(3);"));
    for (ax::ui::CheckBox* box : graphics)
        EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(config().getString("texture-res"), "auto");
}

// The button and the check boxes show one setting: a change through either shows in both at once.
TEST_F(SettingsControllerTest, TheGraphicsButtonAndBoxesShowTheSameSize)
{
    config().setString("texture-res", "high");
    auto controller = open();
    struct Step {
        const char* command;
        const char* title;
        size_t box;
    };
    // The steps build on each other in one open window, starting from "high". The first gives
    // "auto" and the second "standard"; the boxes then choose "high" and "auto", and the last
    // button press has to go on from there to "standard".
    const Step steps[] = {{"changeGraphicsSize();", "Auto", 1}, {"changeGraphicsSize();", "SD", 2},
        {"graphicsCheckBox(0);", "HD", 0}, {"graphicsCheckBox(1);", "Auto", 1}, {"changeGraphicsSize();", "SD", 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_TRUE(run(step.command));
        EXPECT_EQ(sizeButton->getTitleText(), step.title);
        for (size_t i = 0; i < graphics.size(); ++i)
            EXPECT_EQ(graphics[i]->isSelected(), i == step.box) << i;
    }
}

TEST_F(SettingsControllerTest, MissingControlsAreSkipped)
{
    // The controls are removed before the controller is opened, so it finds none of them from the
    // start. The fixture's pointers to buttons and boxes must not be used after this line. Each
    // command has to run without its controls.
    root->removeAllChildren();
    auto controller = open();
    controller->changeGraphicsSize();
    controller->changeGameSpeed();
    controller->graphicsCheckBox(0);
    controller->settingsCheckBox();
    EXPECT_EQ(config().getString("texture-res"), "high");
    EXPECT_EQ(config().getInt("game-speed"), 2);
}

} // namespace settingscontrollertest
