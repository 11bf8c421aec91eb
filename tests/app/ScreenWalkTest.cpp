// The single-player road through the program's own windows, driven by the script commands their
// layouts' buttons run, on the sample mod: start menu, scenario choice, briefing, the battle
// started, saved into a slot and loaded from it again. Each step checks the window it leads to.
#include "AppController.h"
#include "AppDelegate.h"
#include "ProgramScene.h"
#include "ProgramWindows.h"

#include "platform/DirectorCaller.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/view/Screen.h"
#include "session/Game.h"
#include "state/SaveFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <gtest/gtest.h>

#include <string>

namespace screenwalk {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class ScreenWalkTest : public ::testing::Test {
protected:
    ScreenWalkTest()
        : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(ax::Screen::getMain().configure(ax::Screen::Options{kWidth, kHeight, 1.0, {}}));
        ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
        controller = std::make_unique<AppController>(application);
        ASSERT_EQ(controller->didFinishLaunching(ax::Size(kWidth, kHeight)), 0);
        ax::AppState::getInstance().becomeActive();
        ASSERT_NE(application.windows(), nullptr);
        ASSERT_NE(application.game(), nullptr);
    }
    void TearDown() override { ax::DirectorCaller::getInstance()->stopMainLoop(); }

    menuui::WindowManager& windows() { return application.windows()->manager(); }
    core::Game& game() { return *application.game(); }
    // Runs what a button's script runs, then a few frames.
    void press(const std::string& commands)
    {
        std::string error;
        EXPECT_TRUE(game().commands().runText(commands, error)) << commands << ": " << error;
        programscene::runFrames(3);
    }
    // Frames until `done` holds (at most `limit`).
    template <typename Done>
    bool runUntil(Done done, uint32_t limit = 600)
    {
        for (uint32_t i = 0; i < limit && !done(); ++i)
            programscene::runFrames(1);
        return done();
    }

    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    programscene::LayoutSearchPath layouts;
    AppDelegate application;
    std::unique_ptr<AppController> controller;
};

TEST_F(ScreenWalkTest, FromTheStartMenuToASavedAndLoadedBattle)
{
    EXPECT_TRUE(windows().isOpen("start-menu"));

    press("showWindow(\"scenario-menu-battles-of-1815\");");
    ASSERT_TRUE(windows().isOpen("scenario-menu-battles-of-1815"));

    press("chooseStandaloneScenario(\"data-packs/core/scenarios/standard/quatre-bras/state.json\");");
    auto* briefing = windows().getController<wincontrollers::ScenarioBriefingController>("scenario-briefing");
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->scenarioPath(), "data-packs/core/scenarios/standard/quatre-bras/state.json");

    press("playScenario();");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); })) << "the battle's own window";
    EXPECT_TRUE(game().session().isScenarioLoaded());
    EXPECT_FALSE(windows().isOpen("start-menu"));

    press("showWindow(\"save-game\");");
    ASSERT_TRUE(windows().isOpen("save-game"));
    press("saveGameLocal(1);");
    ASSERT_TRUE(runUntil([] { return state::savedGameExists("save_local_1.json"); }));
    EXPECT_FALSE(windows().isOpen("save-game"));

    press("showWindow(\"load-game\");");
    ASSERT_TRUE(windows().isOpen("load-game"));
    press("loadGameLocal(1);");
    ASSERT_TRUE(runUntil([&] { return !windows().isOpen("load-game") && windows().isOpen("map-overlay"); }));
    EXPECT_TRUE(game().session().isScenarioLoaded());
    EXPECT_EQ(game().session().getScenarioPath(), "data/data-packs/core/scenarios/standard/quatre-bras/state.json");
}

} // namespace screenwalk
