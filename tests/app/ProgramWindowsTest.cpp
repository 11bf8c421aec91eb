// The windows of the launched program: the key handler, the console and the keyboard window are
// wired to one another as the program runs them, and they end when the application terminates.
#include "AppController.h"
#include "AppDelegate.h"
#include "ProgramScene.h"
#include "ProgramWindows.h"

#include "2d/FontAtlasCache.h"

#include "platform/DirectorCaller.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/view/Screen.h"
#include "core/session/Game.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "wincontrollers/KeyboardSettingsController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace programwindowstest {

constexpr int32_t kEscape = 6;
constexpr int32_t kCtrl = 14;
constexpr int32_t kY = 148;
constexpr int32_t kGrave = 123;
constexpr int32_t kEnter = 164;

// The program launched headless at 1024 x 768 with a home of its own; each test ends it.
class ProgramWindowsTest : public ::testing::Test {
protected:
    ProgramWindowsTest() : home("VANDREL_DOCUMENTS_DIR", homeFolder()) {}
    void SetUp() override
    {
        ASSERT_TRUE(ax::Screen::getMain().configure(ax::Screen::Options{1024, 768, 1.0, {}}));
        ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
        application.emplace();
        controller.emplace(*application);
        ASSERT_EQ(controller->didFinishLaunching(ax::Size(1024, 768)), 0);
        ax::AppState::getInstance().becomeActive();
        ASSERT_NE(application->windows(), nullptr);
    }

    std::string homeFolder()
    {
        std::filesystem::create_directories(folder.file("home"));
        return folder.file("home");
    }

    // Frames are drawn only where a check reads the picture: none here.
    programscene::ScopedDrawing drawing{programscene::Drawing::Discarded};
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment home;
    programscene::LayoutSearchPath layouts;
    // Atlases the windows' labels took, released once the application is gone (whichever test of
    // the process runs last).
    struct FontAtlasesPurgedAtEnd {
        ~FontAtlasesPurgedAtEnd() { ax::FontAtlasCache::purgeCachedData(); }
    } fontAtlases;
    // Made once the screen is configured, as the program makes them.
    std::optional<AppDelegate> application;
    std::optional<AppController> controller;
};

TEST_F(ProgramWindowsTest, TheConsoleOpensByItsKeysAndRunsATypedLineAndEverythingEndsAtTermination)
{
    ProgramWindows& windows = *application->windows();
    menuui::KeyHandler& keys = windows.keys();
    menuui::CommandInterface& console = windows.console();

    keys.keyPressed(kGrave);
    keys.keyReleased(kGrave);
    EXPECT_TRUE(console.isOpen()) << "the grave accent key";
    keys.keyPressed(kEscape);
    keys.keyReleased(kEscape);
    EXPECT_FALSE(console.isOpen());
    keys.keyPressed(kCtrl);
    keys.keyPressed(kY);
    keys.keyReleased(kY);
    keys.keyReleased(kCtrl);
    ASSERT_TRUE(console.isOpen()) << "ctrl + y";

    console.update(0.0f); // the frame that opened it ends
    const std::string line = "showWindow(\"settings-keyboard\");";
    console.insertText(line.data(), line.size());
    keys.keyPressed(kEnter);
    keys.keyReleased(kEnter);
    // The keyboard window edits the battle screen's bindings, one row a configurable key.
    auto* keyboard = windows.manager().getController<wincontrollers::KeyboardSettingsController>("settings-keyboard");
    ASSERT_NE(keyboard, nullptr) << "the typed line ran and the window has its controller";
    EXPECT_FALSE(keyboard->primaryText(0).empty());

    controller->willTerminate();
    EXPECT_EQ(application->windows(), nullptr);
    EXPECT_NE(application->game(), nullptr) << "the game stays until the application ends";
    ax::DirectorCaller::getInstance()->stopMainLoop();
}

// Escape runs the topmost window's cancel action: the about window, opened over the start menu,
// closes and leaves the start menu.
TEST_F(ProgramWindowsTest, EscapeClosesTheAboutWindow)
{
    ProgramWindows& windows = *application->windows();
    programscene::runFrames(2);
    windows.manager().showWindow("about");
    programscene::runFrames(2);
    ASSERT_TRUE(windows.manager().isOpen("about"));
    windows.keys().keyPressed(kEscape);
    windows.keys().keyReleased(kEscape);
    programscene::runFrames(2);
    EXPECT_FALSE(windows.manager().isOpen("about"));
    EXPECT_TRUE(windows.manager().isOpen("start-menu"));

    controller->willTerminate();
    ax::DirectorCaller::getInstance()->stopMainLoop();
}

// The game outlives the windows: once they are gone, what its session asks of the shell (here the
// message that tells a refused start) is dropped, not passed on to a window manager that went.
TEST_F(ProgramWindowsTest, TheSessionsRequestsAfterTheWindowsWentAreDropped)
{
    controller->willTerminate();
    ASSERT_EQ(application->windows(), nullptr);
    ASSERT_NE(application->game(), nullptr);

    vdl::test::LogCapture log;
    std::optional<bool> started;
    application->game()->session().startGame("../outside.json", "", {}, [&](bool ok) { started = ok; });
    EXPECT_EQ(started, std::optional<bool>(false));
    EXPECT_TRUE(log.contains("Session: refusing scenario path '../outside.json'"));
    ax::DirectorCaller::getInstance()->stopMainLoop();
}

} // namespace programwindowstest
