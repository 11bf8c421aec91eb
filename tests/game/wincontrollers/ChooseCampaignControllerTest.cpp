/*
 * Checks the two controllers that let the player choose a campaign. The portal fills score and
 * progress labels found by campaign uid, opens a campaign's menu by its window name and turns
 * pages. The single window shows the campaigns on six buttons, pages through them, shows the
 * selected one's details and starts it. A test makes its campaigns and widgets first, opens one of
 * the two controllers, drives it with script commands through run() and reads the widgets and open
 * windows.
 */
#include "wincontrollers/ChooseCampaignController.h"

#include "wincontrollers/ChooseForceController.h"

#include "ui/PageView.h"

#include "CampaignScene.h"

namespace choosecampaigncontrollertest {

using wincontrollers::ChooseCampaignController;
using wincontrollers::SingleWindowChooseCampaignController;
using wincontrollerstest::campaignJson;

struct ScoreCase {
    float total;
    const char* text;
};

TEST(CampaignScoreLabelTest, TruncatesTowardZeroAndHidesNothingScored)
{
    // The fraction is cut off, so 12.7 gives 12, where the victory window's text rounds to 13. 0.9
    // falls to 0 and counts as nothing scored; the empty text stands for that and for negative
    // totals.
    const ScoreCase cases[] = {{12.7f, "Score: 12"}, {0.9f, ""}, {0.0f, ""}, {1.0f, "Score: 1"}, {-3.5f, ""}};
    for (const ScoreCase& c : cases)
        EXPECT_EQ(wincontrollers::campaignScoreLabel(c.total), c.text) << c.total;
}

// Campaigns with uids "1" to "n".
std::string numberedCampaigns(int count)
{
    // The comma goes before each campaign but the first, and a count of 0 gives "[]".
    std::string list = "[";
    for (int uid = 1; uid <= count; ++uid)
        list += (uid > 1 ? ", " : "") + campaignJson(std::to_string(uid), 2);
    return list + "]";
}

class ChooseCampaignControllerTest : public wincontrollerstest::CampaignScene {
protected:
    void TearDown() override
    {
        // Both controllers go before the scene, whose windows, commands and campaigns they were
        // given.
        portal.reset();
        single.reset();
        CampaignScene::TearDown();
    }
    void openPortal()
    {
        // The campaigns are dereferenced here and in openSingle, so makeCampaigns has to run
        // first.
        portal = openController<ChooseCampaignController>(root, game->commands(), *windows, *campaigns, players());
    }
    void openSingle()
    {
        single = openController<SingleWindowChooseCampaignController>(root, game->commands(), *windows, *campaigns,
            game->armySession(), game->blueprints(), sides);
    }
    void addCampaignButtons()
    {
        // The names count from 1 and the vector from 0: buttons[0] is "btnCampaign1".
        for (int n = 1; n <= 6; ++n)
            buttons.push_back(add<ax::ui::Button>("btnCampaign" + std::to_string(n)));
        add<ax::ui::Button>("btnListPrev");
        add<ax::ui::Button>("btnListNext");
    }
    std::vector<bool> shownButtons() const
    {
        std::vector<bool> shown;
        for (ax::ui::Button* button : buttons)
            shown.push_back(button->isVisible());
        return shown;
    }

    std::vector<ax::ui::Button*> buttons;
    wincontrollerstest::Opened<ChooseCampaignController> portal;
    wincontrollerstest::Opened<SingleWindowChooseCampaignController> single;
};

// Won: the first two scenarios and the fourth, of five.
TEST_F(ChooseCampaignControllerTest, PortalShowsEachCampaignsScoreAndCompletedCount)
{
    makeCampaigns("[" + campaignJson("a", 5) + ", " + campaignJson("b", 3) + "]");
    win("a", 0, 10);
    win("a", 1, 2);
    // A win with 0 points still counts as completed, so the score is 10 + 2 + 0 = 12 and the
    // progress 3 / 5. The gap at index 2 does not end the count.
    win("a", 3, 0);
    auto* scoreA = add<ax::ui::Text>("lblScore-a");
    auto* progressA = add<ax::ui::Text>("lblProgress-a");
    auto* scoreB = add<ax::ui::Text>("lblScore-b");
    // This text shows later that a label with nothing to tell is only hidden, not rewritten.
    scoreB->setString("kept");
    auto* progressB = add<ax::ui::Text>("lblProgress-b");
    openPortal();
    EXPECT_EQ(scoreA->getString(), "Score: 12");
    EXPECT_TRUE(scoreA->isVisible());
    EXPECT_EQ(progressA->getString(), "3 / 5");
    EXPECT_FALSE(scoreB->isVisible());
    EXPECT_EQ(scoreB->getString(), "kept");
    EXPECT_EQ(progressB->getString(), "0 / 3");
}

TEST_F(ChooseCampaignControllerTest, PortalOpensACampaignMenuByItsWindowName)
{
    makeCampaigns("[" + campaignJson("a", 1) + "]");
    writePlainWindow("campaign-menu-a");
    writePlainWindow("other");
    // With another window open first, the test can see that choosing a campaign closes it.
    windows->showWindow("other");
    openPortal();
    run("chooseCampaign(\"campaign-menu-a\");");
    EXPECT_TRUE(windows->isOpen("campaign-menu-a"));
    EXPECT_FALSE(windows->isOpen("other"));
    run("chooseCampaign(\"campaign-menu-z\");");
    EXPECT_TRUE(capture.contains("ChooseCampaignController: No such campaign: campaign-menu-z"));
}

TEST_F(ChooseCampaignControllerTest, PortalPagesForwardAndNotBackBeforeTheFirst)
{
    // Paging works on the page view alone, so no campaign is needed.
    makeCampaigns("[]");
    auto* pages = add<ax::ui::PageView>("Portal");
    pages->setContentSize(ax::Size(100.0f, 100.0f));
    for (int page = 0; page < 3; ++page) {
        ax::ui::Layout* layout = ax::ui::Layout::create();
        layout->setContentSize(ax::Size(100.0f, 100.0f));
        pages->addPage(layout);
    }
    // The page view scrolls only while it is part of the running scene, so root joins the menu
    // layer for this test and leaves it at the end.
    menuLayer->addChild(root);
    openPortal();
    // The page view scrolls to the page over a second of frames.
    const auto turn = [&](const char* command) {
        run(command);
        // The index is read only after enough frames for the scroll to finish; read sooner, it
        // could still name the old page.
        for (int i = 0; i < 80; ++i)
            frame();
        return pages->getCurrentPageIndex();
    };
    ASSERT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(turn("campaignNext();"), 1);
    EXPECT_EQ(turn("campaignPrevious();"), 0);
    // Already on page 0, a further step back must leave the page where it is.
    EXPECT_EQ(turn("campaignPrevious();"), 0);
    root->removeFromParent();
}

TEST_F(ChooseCampaignControllerTest, SingleWindowSelectsTheFirstCampaignWithAButtonAndShowsItsDetails)
{
    // The first campaign is written out in full so that its description and both sides are known
    // to the test.
    makeCampaigns(R"([{"uid": "1", "title": "First", "desc": "The first one.", "dir": "c1/", "window": "campaign-menu-1",
        "nextWindow": "", "victoryWindow": "", "primaryHumanSide": "gb", "primaryAISide": "fr",
        "scenarios": [{"state": "s1", "humanside": 1}]}, )" + campaignJson("2", 1) + "]");
    addCampaignButtons();
    auto* title = add<ax::ui::Text>("textCampaignTitle");
    auto* description = add<ax::ui::Text>("textCampaignDesc");
    auto* friendly = add<ax::ui::Text>("textFactionFriendly");
    auto* enemy = add<ax::ui::Text>("textFactionEnemy");
    openSingle();
    // No command has run yet: opening the window is enough to select a campaign.
    ASSERT_EQ(single->selected(), &campaign("1"));
    EXPECT_EQ(title->getString(), "First");
    EXPECT_EQ(description->getString(), "The first one.");
    EXPECT_EQ(friendly->getString(), sides.get("gb")->displayName);
    EXPECT_EQ(enemy->getString(), sides.get("fr")->displayName);
    EXPECT_TRUE(buttons[0]->isHighlighted());

    run("selectCampaign(\"2\");");
    EXPECT_EQ(title->getString(), "Campaign 2 title");
    EXPECT_FALSE(buttons[0]->isHighlighted());
    EXPECT_TRUE(buttons[1]->isHighlighted());
    // There is a fifth button but no campaign with uid 5. The selection becomes null instead of
    // staying on "2".
    run("selectCampaign(\"5\");");
    EXPECT_EQ(single->selected(), nullptr);
    EXPECT_TRUE(capture.contains("No campaign with unique identifier '5'"));
}

// Six buttons: six campaigns need no paging; a seventh must be reachable.
TEST_F(ChooseCampaignControllerTest, SingleWindowPagesOnlyWhenTheCampaignsOutnumberTheButtons)
{
    makeCampaigns(numberedCampaigns(6));
    addCampaignButtons();
    openSingle();
    EXPECT_FALSE(menuui::findChildByName(root, "btnListNext")->isVisible());
    EXPECT_FALSE(menuui::findChildByName(root, "btnListPrev")->isVisible());
    // The paging command is not even registered, so a script cannot page either.
    EXPECT_TRUE(game->commands().commandsStartingWith("nextCampaignList").empty());
}

TEST_F(ChooseCampaignControllerTest, SingleWindowReachesASeventhCampaignOnTheSecondPage)
{
    makeCampaigns(numberedCampaigns(7));
    addCampaignButtons();
    openSingle();
    EXPECT_TRUE(menuui::findChildByName(root, "btnListNext")->isVisible());
    // Pages count from 0 and hold six campaigns, so the seventh stands alone on page 1. It takes
    // over the first button, the other five are hidden, and turning the page selects it.
    run("nextCampaignList();");
    EXPECT_EQ(single->page(), 1);
    EXPECT_EQ(single->selected(), &campaign("7"));
    EXPECT_EQ(buttons[0]->getTitleText(), "Campaign 7 title");
    EXPECT_EQ(shownButtons(), (std::vector<bool>{true, false, false, false, false, false}));
    run("nextCampaignList();");
    EXPECT_EQ(single->page(), 1) << "no third page";

    // Going back shows all six buttons again with their old titles, and the selection moves to
    // this page's first campaign, not its last.
    run("previousCampaignList();");
    EXPECT_EQ(single->page(), 0);
    EXPECT_EQ(shownButtons(), std::vector<bool>(6, true));
    EXPECT_EQ(buttons[5]->getTitleText(), "Campaign 6 title");
    EXPECT_EQ(single->selected(), &campaign("1")) << "ends on the first button's campaign";
    // On the first page the command changes nothing.
    run("previousCampaignList();");
    EXPECT_EQ(single->page(), 0);
}

TEST_F(ChooseCampaignControllerTest, PlayingACampaignWithoutASaveOpensTheForceChoiceAtItsFirstScenario)
{
    makeCampaigns(numberedCampaigns(2));
    // No campaign-menu window is written in this test, unlike in the last one, and the force
    // choice is expected to open.
    addCampaignButtons();
    writePlainWindow("choose-campaign-force");
    writePlainWindow("start-menu");
    // Gives the force window a real controller, which playCampaign needs to find there; for other
    // names null means no controller from here. It is set before the command that shows the
    // window, and cleared at the end because it captures the fixture.
    factory.make = [this](const std::string& name, ax::Node* window) -> std::unique_ptr<wincontrollers::WindowController> {
        if (name != "choose-campaign-force")
            return nullptr;
        return std::make_unique<wincontrollers::ChooseForceController>(window, game->commands(), *windows,
            game->fixedArmies(), game->blueprints(), config(), game->timer(), nullptr);
    };
    openSingle();
    run("selectCampaign(\"2\");");
    run("playCampaign();");
    EXPECT_TRUE(windows->isOpen("choose-campaign-force"));
    EXPECT_FALSE(windows->isOpen("start-menu"));
    factory.make = nullptr;
}

TEST_F(ChooseCampaignControllerTest, PlayingWithoutAForceChoiceControllerShowsTheStartMenu)
{
    makeCampaigns(numberedCampaigns(1));
    addCampaignButtons();
    writePlainWindow("choose-campaign-force");
    writePlainWindow("start-menu");
    // The same command as above, but no factory is set: the window file exists without a force
    // controller behind it, so the player ends at the start menu.
    openSingle();
    run("playCampaign();");
    EXPECT_TRUE(windows->isOpen("start-menu"));
}

// A campaign carries forces only when its scenarios offer support forces; one that does not opens
// its own menu of scenarios, one that does opens the force choice above the campaign list.
TEST_F(ChooseCampaignControllerTest, PlayingOpensTheCampaignsMenuUnlessItsScenariosOfferForces)
{
    // The third argument adds to the campaign and the fourth to its scenarios. Only "2" gets a
    // core force and an optional force, so the two campaigns take different ways.
    makeCampaigns("[" + campaignJson("1", 2) + ", " +
        campaignJson("2", 2, ", \"coreForceName\": \"Core\"", ", \"optionalForces\": [\"Support\"]") + "]");
    addCampaignButtons();
    writePlainWindow("campaign-menu-1");
    writePlainWindow("campaign-menu-2");
    writePlainWindow("choose-campaign-force");
    writePlainWindow("start-menu");
    factory.make = [this](const std::string& name, ax::Node* window) -> std::unique_ptr<wincontrollers::WindowController> {
        if (name != "choose-campaign-force")
            return nullptr;
        return std::make_unique<wincontrollers::ChooseForceController>(window, game->commands(), *windows,
            game->fixedArmies(), game->blueprints(), config(), game->timer(), nullptr);
    };
    // The start menu serves as a witness: the campaign's own menu has to close it, the force
    // choice has to leave it open.
    windows->showWindow("start-menu");
    openSingle();
    run("selectCampaign(\"1\");");
    run("playCampaign();");
    EXPECT_TRUE(windows->isOpen("campaign-menu-1"));
    EXPECT_FALSE(windows->isOpen("start-menu")) << "the campaign's menu stands alone";
    EXPECT_FALSE(windows->isOpen("choose-campaign-force"));

    // Closes campaign "1"'s menu, so that the second half starts from the start menu alone.
    windows->showWindowClosingOthers("start-menu");
    run("selectCampaign(\"2\");");
    run("playCampaign();");
    EXPECT_TRUE(windows->isOpen("choose-campaign-force"));
    EXPECT_FALSE(windows->isOpen("campaign-menu-2"));
    EXPECT_TRUE(windows->isOpen("start-menu")) << "the force choice opens above what was there";
    factory.make = nullptr;
}

} // namespace choosecampaigncontrollertest
