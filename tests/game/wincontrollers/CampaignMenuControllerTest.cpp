/*
 * Checks which scenarios a campaign's menu window offers, how many medals it shows for them and
 * which window a chosen scenario leads to. Campaigns, wins, settings and buttons are put in place
 * before the controller opens, because it sets the buttons while opening. Choices are made by
 * running the chooseCampaignScenario command as text instead of pressing buttons, so a test can
 * also name a scenario whose button is disabled. Refusals and missing parts are checked through
 * the captured messages.
 */
#include "wincontrollers/CampaignMenuController.h"

#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include "studio/ComExtensionData.h"
#include "ui/ImageView.h"

#include "CampaignScene.h"

namespace campaignmenucontrollertest {

using wincontrollers::CampaignMenuController;
using wincontrollerstest::campaignJson;

class CampaignMenuControllerTest : public wincontrollerstest::CampaignScene {
protected:
    // The controller was given the game's commands and timer and the windows, so it goes before
    // the base class takes the scene down.
    void TearDown() override
    {
        controller.reset();
        CampaignScene::TearDown();
    }
    // Scenario buttons 1 to n, each with its medals and a script choosing its scenario.
    void addButtons(const std::string& uid, int count)
    {
        for (int i = 1; i <= count; ++i) {
            auto* button = add<ax::ui::Button>("scenarioButton" + std::to_string(i));
            auto* script = studio::ComExtensionData::create();
            // The path has to match the default "dir" and the "state" that campaignJson writes:
            // for uid "a" and i = 2 it is campaigns/a/s2.json.
            script->setCustomProperty("chooseCampaignScenario(\"campaigns/" + uid + "/s" + std::to_string(i) +
                                      ".json\");");
            button->addComponent(script);
            buttons.push_back(button);
            std::vector<ax::ui::ImageView*> medals;
            for (int j = 1; j <= 3; ++j)
                medals.push_back(add<ax::ui::ImageView>("s" + std::to_string(i) + "m" + std::to_string(j)));
            medalViews.push_back(medals);
        }
    }
    // Needs makeCampaigns first, as it dereferences the list. The window name is the one
    // campaignJson gives the campaign, so a uid that is not in the list opens a window without a
    // campaign.
    void open(const std::string& uid)
    {
        controller = openController<CampaignMenuController>(root, game->commands(), *windows, *campaigns,
            "campaign-menu-" + uid, players(), config(), game->timer(), game->blueprints(), game->armySession());
    }
    std::vector<bool> enabled() const
    {
        std::vector<bool> states;
        for (ax::ui::Button* button : buttons)
            states.push_back(button->isEnabled());
        return states;
    }
    // Counts scenarios from 0, while the view names count from 1: medals(0) looks at s1m1 to s1m3.
    // Each visible view adds 1.
    int medals(size_t scenario) const
    {
        int shown = 0;
        for (ax::ui::ImageView* medal : medalViews[scenario])
            shown += medal->isVisible();
        return shown;
    }

    std::vector<ax::ui::Button*> buttons;
    // Parallel to buttons: entry i holds the three medal views of the scenario of buttons[i].
    std::vector<std::vector<ax::ui::ImageView*>> medalViews;
    wincontrollerstest::Opened<CampaignMenuController> controller;
};

// Won: the first two and the fourth. The unbroken run ends at index 1, so index 2 is the next.
TEST_F(CampaignMenuControllerTest, UnlocksUpToTheScenarioAfterTheUnbrokenRun)
{
    makeCampaigns("[" + campaignJson("a", 5) + "]");
    win("a", 0, 100, 3);
    win("a", 1, 100, 2);
    win("a", 3, 100, 1);
    addButtons("a", 5);
    open("a");
    EXPECT_EQ(controller->progress(), 1);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(medals(0), 3);
    EXPECT_EQ(medals(1), 2);
    // Index 2 is open but not won, so it has no medals to show.
    EXPECT_EQ(medals(2), 0);
    EXPECT_EQ(medals(3), 0) << "past the unbroken run";
}

TEST_F(CampaignMenuControllerTest, UnlockAllOpensEveryScenarioWithItsMedals)
{
    makeCampaigns("[" + campaignJson("a", 4) + "]");
    // Nothing before index 3 is won, so the unbroken run is empty. The two medals expected below
    // therefore show that the setting also lifts the limit on medals.
    win("a", 3, 100, 2);
    config().setBool("unlock-all-scenarios", true);
    addButtons("a", 4);
    open("a");
    EXPECT_EQ(enabled(), std::vector<bool>(4, true));
    EXPECT_EQ(medals(3), 2);
}

TEST_F(CampaignMenuControllerTest, WithOptionalForcesOnlyScenariosAfterARecordedOneOpen)
{
    makeCampaigns("[" + campaignJson("f", 3, "", R"(, "optionalForces": ["Horse"])") + "]");
    // Even with this setting on, the second and third buttons are expected to stay disabled: with
    // optional forces, a scenario's button depends on a record for the one before it.
    config().setBool("unlock-all-scenarios", true);
    addButtons("f", 3);
    open("f");
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false})) << "no army history";
    writePlainWindow("choose-campaign-force");
    // The third button is disabled at this point, so the command is run directly to show that it
    // does not go by the button's state.
    run("chooseCampaignScenario(\"campaigns/f/s3.json\");");
    EXPECT_TRUE(windows->isOpen("choose-campaign-force")) << "the command still accepts any scenario";
}

TEST_F(CampaignMenuControllerTest, AScenarioOutOfReachOrOutsideTheCampaignIsRefused)
{
    makeCampaigns("[" + campaignJson("a", 3) + "]");
    // The layout exists from the start, so the window staying closed after the two refused
    // commands is due to the refusal and not to a missing layout.
    writePlainWindow("choose-difficulty-level");
    addButtons("a", 3);
    open("a");
    // With nothing won only the first scenario is within reach, and s3 is two further on.
    run("chooseCampaignScenario(\"campaigns/a/s3.json\");");
    EXPECT_TRUE(capture.contains(
        "Have not yet got as far as scenario 'campaigns/a/s3.json' in campaign window 'campaign-menu-a'"));
    run("chooseCampaignScenario(\"campaigns/b/s1.json\");");
    EXPECT_TRUE(capture.contains("Campaign for window 'campaign-menu-a' does not contain scenario with relative path "
                                 "'campaigns/b/s1.json'"));
    EXPECT_FALSE(windows->isOpen("choose-difficulty-level"));
    run("chooseCampaignScenario(\"campaigns/a/s1.json\");");
    EXPECT_TRUE(windows->isOpen("choose-difficulty-level"));
}

TEST_F(CampaignMenuControllerTest, AScenarioWithOptionalForcesGoesToTheForceChoiceWithTheSaveName)
{
    makeCampaigns("[" + campaignJson("f", 2, "", R"(, "optionalForces": ["Horse"])") + "]");
    writeLayout("choose-campaign-force", menuui::test::windowXml("choose-campaign-force",
        menuui::test::node("TextObjectData", "textCampaignTitle", 10, 10, 100, 20)));
    // Builds a real ChooseForceController for the force window and none for other names, so that
    // the test can read what the menu handed over.
    factory.make = [this](const std::string& name, ax::Node* window) -> std::unique_ptr<wincontrollers::WindowController> {
        if (name != "choose-campaign-force")
            return nullptr;
        return std::make_unique<wincontrollers::ChooseForceController>(window, game->commands(), *windows,
            game->fixedArmies(), game->blueprints(), config(), game->timer(), nullptr);
    };
    addButtons("f", 2);
    open("f");
    // Set after opening and before the command, because the name is passed on when the scenario is
    // chosen.
    controller->setCampaignSaveName("f-save.json");
    run("chooseCampaignScenario(\"campaigns/f/s1.json\");");
    auto* force = windows->getController<wincontrollers::ChooseForceController>("choose-campaign-force");
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->campaignSaveName(), "f-save.json");
    EXPECT_EQ(static_cast<ax::ui::Text*>(menuui::findChildByName(force->getRootNode(), "textCampaignTitle"))->getString(),
        "Campaign f title");
    // The force window is closed and a frame run while the scene still stands. Only then is the
    // factory function dropped, which captures this test.
    windows->closeAllWindows();
    frame();
    factory.make = nullptr;
}

TEST_F(CampaignMenuControllerTest, AWindowWithoutACampaignStaysInert)
{
    makeCampaigns("[" + campaignJson("a", 1) + "]");
    addButtons("a", 1);
    // The menu would enable the first scenario's button if it found a campaign. Starting from
    // disabled, the check below shows that it left the button alone.
    buttons[0]->setEnabled(false);
    open("z");
    EXPECT_TRUE(capture.contains("No campaign for window named 'campaign-menu-z'"));
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_TRUE(game->commands().commandsStartingWith("chooseCampaignScenario").empty());
}

TEST_F(CampaignMenuControllerTest, AMissingButtonIsReportedAndTheOthersStillSet)
{
    makeCampaigns("[" + campaignJson("a", 2) + "]");
    addButtons("a", 1);
    // Disabled beforehand, so that only the controller can have enabled it by the end, in spite of
    // the missing second button.
    buttons[0]->setEnabled(false);
    open("a");
    EXPECT_TRUE(capture.contains("Window 'campaign-menu-a': Missing button 'scenarioButton2'"));
    EXPECT_TRUE(buttons[0]->isEnabled());
}

// A tutorial goes straight to the briefing at the standard level; any other campaign to the level
// choice; both are handed the scenario (and the level choice the campaign).
TEST_F(CampaignMenuControllerTest, TheBriefingOrTheLevelChoiceIsHandedTheScenario)
{
    useProgramControllers();
    makeCampaigns("[" + campaignJson("t", 1, R"(, "tutorial": true)") + ", " + campaignJson("a", 1) + "]");
    writePlainWindow("scenario-briefing");
    writePlainWindow("choose-difficulty-level");
    addButtons("t", 1);
    open("t");
    run("chooseCampaignScenario(\"campaigns/t/s1.json\");");
    auto* briefing = windows->getController<wincontrollers::ScenarioBriefingController>("scenario-briefing");
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->scenarioPath(), "campaigns/t/s1.json");
    EXPECT_EQ(briefing->difficulty(), wincontrollers::kStandard);
    EXPECT_FALSE(briefing->lossSmoothingOff());
    EXPECT_FALSE(windows->isOpen("choose-difficulty-level"));

    // The tutorial's menu goes first, so that the command below, which has the same name, is
    // answered by the menu of campaign "a".
    controller.reset();
    open("a");
    run("chooseCampaignScenario(\"campaigns/a/s1.json\");");
    auto* choice = windows->getController<wincontrollers::ChooseDifficultyController>("choose-difficulty-level");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->scenarioPath(), "campaigns/a/s1.json");
    // Compares addresses: the level choice must point at the campaign in the list itself, not at a
    // copy.
    EXPECT_EQ(choice->campaign(), &campaign("a"));
}

} // namespace campaignmenucontrollertest
