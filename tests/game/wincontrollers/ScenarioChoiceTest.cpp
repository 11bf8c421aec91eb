// The scenario choice of one window ("choose-scenario") over the sample mod's pack: the first
// scenario chosen as it opens, the captions of missing scenarios, paging and the way to the level
// choice.
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ScenarioChoiceControllers.h"

#include "core/session/Game.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpec.h"
#include "ui/ImageView.h"
#include "ui/Scale9Sprite.h"

#include "ControllerScene.h"

namespace scenariochoicetest {

using wincontrollers::SingleWindowChooseScenarioController;

// Fixture with a choice window of six numbered buttons, more than the sample pack has scenarios,
// so that the buttons beyond its end can be tested too.
class ScenarioChoiceTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        useProgramControllers();
        using menuui::test::node;
        std::string buttons;
        // The first two buttons carry a command with the scenario's path inside the pack. The
        // other four have no script, since a button's scenario follows from its number and not
        // from its command.
        const char* scripts[] = {"selectScenario(\"quatre-bras/state.json\");", "selectScenario(\"ligny/state.json\");",
            "", "", "", ""};
        for (int n = 1; n <= 6; ++n) {
            const std::string s = std::to_string(n);
            buttons += node("ButtonObjectData", "btnScenario" + s, 10, 300 - 40 * n, 100, 30, scripts[n - 1]) +
                       node("TextObjectData", "textBtn" + s, 120, 300 - 40 * n, 100, 30);
        }
        writeLayout("choose-scenario",
            menuui::test::windowXml("choose-scenario",
                buttons + node("TextObjectData", "textTitle", 200, 290, 200, 20) +
                    node("TextObjectData", "textScenarioTitle", 200, 260, 200, 20) +
                    node("TextObjectData", "textScenarioDesc", 200, 200, 200, 50) +
                    node("TextObjectData", "textFactionFriendly", 200, 150, 100, 20) +
                    node("TextObjectData", "textFactionEnemy", 300, 150, 100, 20) +
                    node("ImageViewObjectData", "panelPlayerSide", 200, 100, 50, 50) +
                    node("ImageViewObjectData", "panelEnemySide", 300, 100, 50, 50)));
        // Playing the selected scenario opens this window, so it needs a layout even though its
        // contents do not matter here.
        writePlainWindow("choose-difficulty-level");
    }
    std::string text(const std::string& name)
    {
        return menuui::findChildText(windows->controllerOf("choose-scenario")->getRootNode(), name)->getString();
    }
    ax::ui::Button* button(int n)
    {
        return menuui::findChildButton(windows->controllerOf("choose-scenario")->getRootNode(),
            "btnScenario" + std::to_string(n));
    }
};

TEST_F(ScenarioChoiceTest, TheFirstScenarioIsChosenAsTheWindowOpens)
{
    // The expected values come from the pack at index 0, the one the window has to start with when
    // nobody has set a pack.
    const staticmodel::ScenarioPack* pack = game->mod().getScenarioPackList().at(0);
    ASSERT_NE(pack, nullptr);
    windows->showWindow("choose-scenario");
    auto* choice = windows->getController<SingleWindowChooseScenarioController>("choose-scenario");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentPack(), pack);
    ASSERT_NE(choice->selected(), nullptr);
    // The selected entry is known by its path within the pack. scenarioPathOf turns it into the
    // path that ScenarioDetails can open.
    const std::string path = pack->scenarioPathOf(*choice->selected());
    const staticmodel::ScenarioDetails details(path, game->mod().getCampaignList());
    EXPECT_EQ(text("textTitle"), pack->getTitle());
    EXPECT_EQ(text("textScenarioTitle"), details.title());
    EXPECT_EQ(text("textScenarioDesc"), details.defaultDescription());
    EXPECT_FALSE(text("textFactionFriendly").empty());
    EXPECT_FALSE(text("textFactionEnemy").empty());
    // Button n stands for the pack's scenario n, whatever its folder is named: the chosen first
    // one is highlighted, the pack's others are captioned with their titles, and the buttons
    // past the pack's end are coming and cannot be pressed.
    for (int n = 1; n <= 6; ++n) {
        // Buttons count from 1 and scenarios from 0, so button 2 stands for index 1. Past the last
        // scenario scenarioAt returns null, and that one result decides both the caption and
        // whether the button is enabled.
        const staticmodel::PackScenario* scenario = pack->scenarioAt(static_cast<size_t>(n - 1));
        const std::string caption = scenario != nullptr
            ? staticmodel::ScenarioDetails(pack->scenarioPathOf(*scenario), game->mod().getCampaignList()).title()
            : "COMING SOON...";
        EXPECT_EQ(text("textBtn" + std::to_string(n)), caption) << n;
        EXPECT_EQ(button(n)->isHighlighted(), n == 1) << n;
        EXPECT_EQ(button(n)->isEnabled(), scenario != nullptr) << n;
    }
    EXPECT_EQ(text("textBtn2"), "Ligny");
    // Choosing another scenario has to move the highlight, not add a second one. The button left
    // behind must stay enabled with its caption, or the player could not return to it.
    EXPECT_TRUE(run("selectScenario(\"ligny/state.json\");"));
    EXPECT_FALSE(button(1)->isHighlighted());
    EXPECT_TRUE(button(2)->isHighlighted());
    EXPECT_TRUE(button(1)->isEnabled());
    EXPECT_EQ(text("textBtn1"), "Quatre Bras");
    // One script with two commands chooses the same scenario twice in a row. The second choice
    // must leave the highlight on and not toggle it off.
    EXPECT_TRUE(run("selectScenario(\"quatre-bras/state.json\"); selectScenario(\"quatre-bras/state.json\");"));
    EXPECT_TRUE(button(1)->isHighlighted());
    // The chosen button shows its pressed face, the others do not.
    EXPECT_TRUE(button(1)->getRendererClicked()->isVisible());
    EXPECT_FALSE(button(2)->getRendererClicked()->isVisible());
}

TEST_F(ScenarioChoiceTest, AMissingScenarioChangesNothingAndTheLastPackStays)
{
    windows->showWindow("choose-scenario");
    auto* choice = windows->getController<SingleWindowChooseScenarioController>("choose-scenario");
    // The entry and the title are kept before the failing command, so the checks show that both
    // the selection and the display stayed as they were.
    const staticmodel::PackScenario* first = choice->selected();
    const std::string title = text("textScenarioTitle");
    EXPECT_TRUE(run("selectScenario(\"no-such/state.json\");"));
    EXPECT_EQ(choice->selected(), first);
    EXPECT_EQ(text("textScenarioTitle"), title);

    const staticmodel::ScenarioPack* pack = choice->currentPack();
    // With a single pack, paging forwards and backwards has nowhere to go and must end on the same
    // one. The pointer comparison would also fail if paging left no pack at all.
    EXPECT_TRUE(run("nextScenarioPack();"));
    EXPECT_TRUE(run("previousScenarioPack();"));
    EXPECT_EQ(choice->currentPack(), pack) << "the sample mod has one pack";
    // A null pack is ignored and the current one kept, so currentPack does not become null through
    // this call.
    choice->setScenarioPack(nullptr);
    EXPECT_EQ(choice->currentPack(), pack);
}

TEST_F(ScenarioChoiceTest, PlayingTheChoiceOpensTheLevelChoiceForIt)
{
    windows->showWindow("choose-scenario");
    // The second scenario is chosen on purpose, so playing is tried on a selection made by command
    // and not on the one the window makes as it opens.
    EXPECT_TRUE(run("selectScenario(\"ligny/state.json\");"));
    EXPECT_TRUE(run("playSelectedScenario();"));
    EXPECT_TRUE(windows->isOpen("choose-difficulty-level"));
    ASSERT_NE(windows->getController<wincontrollers::ChooseDifficultyController>("choose-difficulty-level"), nullptr);
}

} // namespace scenariochoicetest
