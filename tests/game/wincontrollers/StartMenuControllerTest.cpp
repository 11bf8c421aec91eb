// The start menu: the resume button and command (battle autosave, else campaign autosave), the
// news feed (only a 2xx answer counts), the change-log window after an update and the version label.
#include "wincontrollers/StartMenuController.h"

#include "armies/ArmyHistory.h"
#include "core/session/Game.h"
#include "state/SaveFiles.h"
#include "staticmodel/Campaign.h"
#include "wincontrollers/CampaignMenuController.h"
#include "staticmodel/CampaignList.h"
#include "utils/AppVersion.h"
#include "utils/Files.h"
#include "wincontrollers/ChangeLog.h"
#include "wrappers/WHttpClient.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "ui/Text.h"

#include "ControllerScene.h"
#include "SampleLayouts.h"

#include <functional>
#include <regex>

namespace startmenucontrollertest {

using wincontrollers::StartMenuController;

// saveBattle plays this scenario and asserts that it starts, so the tests that need a battle
// autosave depend on the path staying valid.
const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

// Lays out the menu's controls and windows but leaves the opening to each test, because the tests
// first change controls, settings or files that the controller looks at while it opens.
class StartMenuControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        useProgramControllers();
        resume = add<ax::ui::Button>("resumeGameButton");
        news = add<ax::ui::Button>("newsfeedButton");
        notify = add<ax::ui::Button>("newsfeedButtonNotify");
        version = add<ax::ui::Text>("versionLabel");
        writePlainWindow("start-menu");
        writePlainWindow("changelog");
    }
    void TearDown() override
    {
        // The menu goes before the base fixture is torn down, because it was opened with the
        // session, timer and windows held there.
        menu.reset();
        ControllerScene::TearDown();
    }
    // With the default links there is no news site, so opening the menu asks for nothing. A test
    // may call this again after menu.reset(), which plays another start of the program over the
    // same settings and files.
    void open(const wincontrollers::StartMenuLinks& links = {})
    {
        menu = openController<StartMenuController>(root, game->session(), game->commands(), game->timer(), *windows,
            game->musicPlayer(), game->config(), game->blueprints(), game->mod().getCampaignList(), game->mod(),
            links);
    }
    // Saves a battle of Quatre Bras as `name` and closes it again.
    void saveBattle(const std::string& name)
    {
        // Starts as false and is read straight after startGame, so the helper fails both on a
        // refused start and on a callback that has not run by then. The ASSERT macros leave only
        // this helper, not the test that called it.
        bool ok = false;
        game->session().startGame(kQuatreBras, "", state::StartOptions(), [&](bool outcome) { ok = outcome; });
        ASSERT_TRUE(ok);
        ASSERT_EQ(game->session().saveGame(name), core::Session::SaveOutcome::Written);
        // Closed again so that a later isScenarioLoaded() speaks of the resume under test and not
        // of this battle.
        game->session().closeScenario();
    }

    // Borrowed pointers: the nodes belong to the scene tree under root and outlive a menu that is
    // reset, so what one menu did to them is still there when the next one opens.
    ax::ui::Button* resume = nullptr;
    ax::ui::Button* news = nullptr;
    ax::ui::Button* notify = nullptr;
    ax::ui::Text* version = nullptr;
    wincontrollerstest::Opened<StartMenuController> menu;
};

TEST_F(StartMenuControllerTest, WithoutTheResumeButtonTheMenuDoesNothingMore)
{
    // The root held this node, so it may be freed from here on; the test does not touch resume
    // again.
    root->removeChild(resume);
    // A marker text. Opening normally writes the version here, so finding the marker afterwards
    // shows that the controller stopped before that step.
    version->setString("as laid out");
    open();
    EXPECT_TRUE(capture.has("warning: In StartMenuController, missing control 'resumeGameButton'"));
    run("startMenuResume();");
    EXPECT_TRUE(capture.has("warning: Unhandled command: startMenuResume")) << "no commands";
    EXPECT_EQ(version->getString(), "as laid out");
    EXPECT_EQ(game->timer().pendingFrameTimers(), 0u) << "no change-log check";
}

TEST_F(StartMenuControllerTest, TheVersionAndTheNewsButtonsAsTheMenuOpens)
{
    // Shown beforehand, so that finding it hidden proves the menu hid it.
    notify->setVisible(true);
    open();
    EXPECT_EQ(version->getString(), "v" + vdl::utils::getAppVersionString());
    EXPECT_TRUE(news->isVisible());
    EXPECT_FALSE(notify->isVisible());
    EXPECT_FALSE(menu->newsRequestPending()) << "no site: nothing is asked";
    EXPECT_FALSE(resume->isEnabled()) << "no autosave";
}

TEST_F(StartMenuControllerTest, ResumeLoadsTheBattleAutosaveElseOpensTheAutosavedCampaign)
{
    saveBattle(state::autosaveFileName());
    open();
    EXPECT_TRUE(resume->isEnabled());
    EXPECT_TRUE(run("startMenuResume();"));
    EXPECT_TRUE(game->session().isScenarioLoaded());
    game->session().closeScenario();
    // A fresh menu is needed after the file is removed, as the button's state is read here as it
    // stands after opening.
    menu.reset();

    vdl::utils::removeFile(state::savedGamePath(state::autosaveFileName()));
    open();
    EXPECT_FALSE(resume->isEnabled()) << "the campaign's autosave does not count for the button";
    // The command is still handled when there is no file to resume, so run() answers true although
    // no window opens.
    EXPECT_TRUE(run("startMenuResume();"));
    EXPECT_EQ(windows->openWindowCount(), 0u) << "neither file: nothing happens";

    const staticmodel::Campaign* campaign = game->mod().getCampaignList().firstCampaign();
    ASSERT_NE(campaign, nullptr);
    writePlainWindow(campaign->getWindow());
    armies::ArmyHistory history;
    // One entry, the campaign's first scenario with nothing recorded for it, is enough for the
    // resume to open that campaign's window.
    history.set(campaign->scenarioPath(0), {});
    vdl::utils::makeDirectory(state::campaignsFolder());
    ASSERT_TRUE(history.write(state::campaignPath(state::autosaveFileName())));
    // The menu was opened before the campaign file existed, so this passes only if the command
    // looks for the autosaves when it runs.
    EXPECT_TRUE(run("startMenuResume();"));
    ASSERT_TRUE(windows->isOpen(campaign->getWindow()));
    auto* campaignMenu = windows->getController<wincontrollers::CampaignMenuController>(campaign->getWindow());
    ASSERT_NE(campaignMenu, nullptr);
    EXPECT_EQ(campaignMenu->campaignSaveName(), state::autosaveFileName()) << "the campaign goes on from its autosave";
}

// A battle autosave that the load refuses (cut short, or naming a scenario outside data/) is kept
// as it is, and the player is told so over the start menu instead of being left at the menu
// without a word.
TEST_F(StartMenuControllerTest, AResumeRefusedSaysSoAndKeepsTheAutosave)
{
    saveBattle(state::autosaveFileName());
    const std::string path = state::savedGamePath(state::autosaveFileName());
    // Each case damages this full text, not what the case before it left in the file.
    const std::string whole = vdl::utils::readTextFile(path);
    // The sample layout is used in place of a plain window because the test reads the message from
    // its titleLabel.
    writeLayout("message", wincontrollerstest::sampleLayoutXml("message"));
    const auto replaced = [](const std::string& text, const char* pattern, const char* by) {
        return std::regex_replace(text, std::regex(pattern), by, std::regex_constants::format_first_only);
    };
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> damage;
    };
    // Half of the text ends in the middle of the JSON. The second case stays well formed and
    // changes only where the path leads: "data/data-packs/core" becomes "../../data-packs/core",
    // so the refusal has to come from the path.
    const Case cases[] = {
        {"cut short", [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"a scenario outside data/",
            [&](const std::string& text) { return replaced(text, R"re("originalstate"\s*:\s*"data/)re", R"("originalstate": "../../)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = c.damage(whole);
        // A pattern that matches nothing returns the text unchanged, and the case would then
        // resume a sound autosave.
        ASSERT_NE(damaged, whole);
        ASSERT_TRUE(vdl::utils::replaceFileContents(path, damaged.data(), damaged.size()));
        open();
        EXPECT_TRUE(run("startMenuResume();"));
        EXPECT_FALSE(game->session().isScenarioLoaded());
        EXPECT_TRUE(windows->isOpen("start-menu"));
        ASSERT_TRUE(windows->isOpen("message")) << "the player is told";
        const ax::ui::Text* label = menuui::findChildText(windows->controllerOf("message")->getRootNode(), "titleLabel");
        ASSERT_NE(label, nullptr);
        const std::string said = label->getString();
        EXPECT_TRUE(said.starts_with(std::string(core::Session::kLoadRefused) + "\n")) << said;
        // The extra 1 is the line break, so at least one character of reason has to follow it.
        EXPECT_GT(said.size(), std::string(core::Session::kLoadRefused).size() + 1) << "with the reason";
        EXPECT_EQ(vdl::utils::readTextFile(path), damaged) << "the autosave is kept as it was";
        // Both windows are closed so that the next case's isOpen checks see what that case opened.
        windows->closeWindow("message");
        windows->closeWindow("start-menu");
        menu.reset();
    }
}

TEST_F(StartMenuControllerTest, TheFeedShowsNewerNewsOnce)
{
    open();
    // Set after opening, so the ids are compared when the answer arrives. Here 5 is above the
    // stored 4 and brings up the notify button, while popup 2 equals the stored 2.
    config().setInt("latest_id", 4);
    config().setInt("popup_id", 2);
    menu->newsfeedArrived("newsfeed", R"({"latest_id": 5, "popup_id": 2})");
    EXPECT_FALSE(news->isVisible());
    EXPECT_TRUE(notify->isVisible());
    EXPECT_EQ(config().getInt("latest_id"), 5);
    EXPECT_EQ(config().getInt("popup_id"), 2);
    menu.reset();
    news->setVisible(true);
    notify->setVisible(false);
    open();
    // The latest id equals the stored 5, so the plain news button stays; the popup id goes up from
    // 2 to 3 on its own.
    menu->newsfeedArrived("newsfeed", R"({"latest_id": 5, "popup_id": 3})");
    EXPECT_TRUE(news->isVisible()) << "told once";
    EXPECT_EQ(config().getInt("popup_id"), 3);

    // The bodies that carry a latest id offer 9, above the stored 5, so accepting one would show
    // in the settings. They lack popup_id, give it as text, come under another tag, are no object,
    // or break off.
    struct Case {
        const char* tag;
        const char* body;
    } ignored[] = {
        {"newsfeed", R"({"latest_id": 9})"},
        {"newsfeed", R"({"latest_id": 9, "popup_id": "9"})"},
        {"other", R"({"latest_id": 9, "popup_id": 9})"},
        {"newsfeed", R"([9, 9])"},
        {"newsfeed", "{\"latest_id\": "},
    };
    for (const Case& c : ignored) {
        menu->newsfeedArrived(c.tag, c.body);
        EXPECT_EQ(config().getInt("latest_id"), 5) << c.body;
        EXPECT_TRUE(news->isVisible()) << c.body;
    }
    EXPECT_TRUE(capture.contains("StartMenuController: Error parsing http response: "));
}

TEST_F(StartMenuControllerTest, OnlyASuccessfulAnswerCarriesTheFeed)
{
    open();
    // One request serves both answers. The test's own reference, given back after the loop, keeps
    // it alive when a response lets go of its share.
    auto* request = new wrappers::WHttpRequest();
    request->tag = "newsfeed";
    // The failure has to come first: latest_id is then still unset and reads 0. After the 200 it
    // stays at 7, and the check for 0 could no longer hold.
    for (const int64_t status : {500, 200}) {
        request->retain(); // what the client's send takes, and the response gives back
        auto* response = new wrappers::WHttpResponse(request);
        response->statusCode = status;
        response->succeeded = status == 200;
        const std::string body = R"({"latest_id": 7, "popup_id": 1})";
        response->body.assign(body.begin(), body.end());
        menu->onNewsfeedResponse(nullptr, response);
        response->release();
        EXPECT_EQ(config().getInt("latest_id"), status == 200 ? 7 : 0) << status;
    }
    request->release();
    EXPECT_TRUE(capture.has("warning: StartMenuController: news feed answered with status 500"));
}

TEST_F(StartMenuControllerTest, TheNewsButtonWithoutASiteSaysSoInTheMessageWindow)
{
    // Only the opening of the window is checked, so a plain layout will do.
    writePlainWindow("message");
    open();
    run("startMenuNewsfeed();");
    EXPECT_TRUE(windows->isOpen("message"));
}

// Three starts over the same settings: no version stored, the current one stored, and an older one
// stored.
TEST_F(StartMenuControllerTest, TheChangeLogOpensAfterAnUpdateOnly)
{
    const vdl::utils::VersionNumber current = vdl::utils::getAppVersion();
    open();
    // The change-log check waits on a frame timer, so nothing is decided until a frame has run.
    frame();
    EXPECT_FALSE(windows->isOpen("changelog")) << "first run";
    EXPECT_EQ(config().getString("last-run-version"), current.toString());
    menu.reset();

    open();
    frame();
    EXPECT_FALSE(windows->isOpen("changelog")) << "no update";
    menu.reset();

    config().setString("last-run-version", "0.0.1");
    open();
    frame();
    // False when the newest entry of the change log is older than the program: with 1.3 listed and
    // 1.4 running there is nothing new to show. Computing it keeps the test valid whichever
    // version is built.
    const bool listed = !(wincontrollers::ChangeLog().latestVersion() < current);
    EXPECT_EQ(windows->isOpen("changelog"), listed && vdl::utils::VersionNumber(0, 0, 1) < current);
    // The stored version moves up whether or not the window opened, so the next start counts as no
    // update.
    EXPECT_EQ(config().getString("last-run-version"), current.toString());
}

} // namespace startmenucontrollertest
