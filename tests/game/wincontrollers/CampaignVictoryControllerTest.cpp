/*
 * Checks what the campaign victory window says and where it leads next. A table test covers the
 * score wording alone; the fixture makes campaign "a" with three scenarios and campaign "b" with
 * one, adds the two labels and only then opens the controller on the same root. The tests record
 * wins, hand over a campaign with setCampaign, and read the labels or run the script command
 * campaignVictoryContinue to see which window opens.
 */
#include "wincontrollers/CampaignVictoryController.h"

#include "CampaignScene.h"

namespace campaignvictorycontrollertest {

using wincontrollers::CampaignVictoryController;

struct RoundingCase {
    float total;
    const char* text;
};

TEST(CampaignScoreTextTest, RoundsToTheNearestWholeNumberWithTiesToEven)
{
    // 2.5 and 3.5 both lie halfway and go to the even neighbour, 2 and 4; rounding halves up would
    // give 3 for the first. 12.7 becomes 13, where cutting off the fraction would give 12.
    const RoundingCase cases[] = {
        {2100.0f, "Campaign score of 2100 points!"},
        {12.7f, "Campaign score of 13 points!"},
        {2.5f, "Campaign score of 2 points!"},
        {3.5f, "Campaign score of 4 points!"},
        {0.0f, "Campaign score of 0 points!"},
    };
    for (const RoundingCase& c : cases)
        EXPECT_EQ(wincontrollers::campaignScoreText(c.total), c.text) << c.total;
}

class CampaignVictoryControllerTest : public wincontrollerstest::CampaignScene {
protected:
    void SetUp() override
    {
        CampaignScene::SetUp();
        // Only "b" names a next window, so the two campaigns take the two different ways out of
        // the victory window.
        makeCampaigns("[" + wincontrollerstest::campaignJson("a", 3) + ", " +
                      wincontrollerstest::campaignJson("b", 1, R"(, "nextWindow": "campaign-selection-map")") + "]");
        score = add<ax::ui::Text>("scoreLabel");
        name = add<ax::ui::Text>("campaignNameLabel");
        controller = openController<CampaignVictoryController>(root, game->commands(), *windows, players(), config(),
            game->timer());
    }
    void TearDown() override
    {
        // The controller was given the scene's commands, windows and timer, so it goes before the
        // scene does.
        controller.reset();
        CampaignScene::TearDown();
    }

    ax::ui::Text* score = nullptr;
    ax::ui::Text* name = nullptr;
    wincontrollerstest::Opened<CampaignVictoryController> controller;
};

TEST_F(CampaignVictoryControllerTest, ShowsTheCampaignsTotalAndName)
{
    // The total is the sum over the won scenarios: 1200 + 900 = 2100. The scenario at index 1
    // stays unwon and adds nothing.
    win("a", 0, 1200);
    win("a", 2, 900);
    controller->setCampaign(&campaign("a"));
    EXPECT_EQ(score->getString(), "Campaign score of 2100 points!");
    EXPECT_EQ(name->getString(), "Campaign a title completed!");
    // The same controller takes a second campaign, so the 2100 of the first must be replaced and
    // not kept or added to.
    controller->setCampaign(&campaign("b"));
    EXPECT_EQ(score->getString(), "Campaign score of 0 points!") << "nothing won";
}

TEST_F(CampaignVictoryControllerTest, AMissingScoreLabelIsReported)
{
    // The label is taken away after the controller has opened, so it is setCampaign that has to
    // notice the gap.
    score->removeFromParent();
    controller->setCampaign(&campaign("a"));
    EXPECT_TRUE(capture.contains("Missing label 'scoreLabel'"));
}

TEST_F(CampaignVictoryControllerTest, ContinuesToTheNextWindowOrTheStartMenu)
{
    writePlainWindow("campaign-selection-map");
    writePlainWindow("start-menu");
    controller->setCampaign(&campaign("b"));
    EXPECT_TRUE(run("campaignVictoryContinue();"));
    EXPECT_TRUE(windows->isOpen("campaign-selection-map"));
    EXPECT_FALSE(windows->isOpen("start-menu"));

    controller->setCampaign(&campaign("a")); // no next window
    // The campaign map is still open from the first half, so this also shows that continuing
    // closes the window that was there.
    run("campaignVictoryContinue();");
    EXPECT_TRUE(windows->isOpen("start-menu"));
    EXPECT_FALSE(windows->isOpen("campaign-selection-map"));
}

TEST_F(CampaignVictoryControllerTest, ContinuingWithoutACampaignReturnsToTheStartMenu)
{
    // setCampaign is not called here, so the controller has no campaign to ask for a next window.
    writePlainWindow("start-menu");
    run("campaignVictoryContinue();");
    EXPECT_TRUE(capture.contains("CampaignVictoryController: missing campaign"));
    EXPECT_TRUE(windows->isOpen("start-menu"));
}

} // namespace campaignvictorycontrollertest
