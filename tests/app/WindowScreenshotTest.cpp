// Every window of the program, shown by name in the composition the program builds, drawn headless
// for 30 frames on a 1024 x 768 screen and compared with its picture in tests/reference/windows/
// (at most one pixel in 500 may differ by more than 8 levels in a channel). A window that does not
// match leaves its drawing and a picture of the differences (red where they differ) in
// window-screenshots/ of the test's working folder, and says how many pixels differ.
//
// To draw the references again (then look at every one of them before committing it), from the
// repository's root:
//   VANDREL_UPDATE_REFERENCE=1 VANDREL_RESOURCE_DIR=$PWD/ VANDREL_TEST_DATA=$PWD/tests/data/
//   build/asan/tests/app/test_app --gtest_filter='WindowScreenshotTest.*'
// (one command line).
#include "ShownWindows.h"

#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace windowscreenshots {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kFrames = 30;
constexpr int kLevels = 8;
constexpr int kMostPixelsOff = kWidth * kHeight / 500;

const std::string kReferences = std::string(VANDREL_TEST_SOURCE_DATA) + "../reference/windows/";

using programscene::runFrames;
using shownwindows::Shown;

TEST(WindowScreenshotTest, EveryWindowMatchesItsReferencePicture)
{
    vdl::test::TempFolder folder;
    shownwindows::ShownWindowsProgram program(kWidth, kHeight);
    ASSERT_TRUE(program.started);
    menuui::WindowManager& windows = program.windows();
    EXPECT_TRUE(windows.isOpen("start-menu")) << "the program opens on the start menu";

    const bool update = std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr;
    const std::string failures = (std::filesystem::current_path() / "window-screenshots/").string();
    for (const Shown& window : shownwindows::windowsToShow(program.game())) {
        SCOPED_TRACE(window.name);
        window.show(windows, program.game());
        ASSERT_TRUE(windows.isOpen(window.name));
        runFrames(kFrames);
        const std::string drawn = folder.file(std::string(window.name) + ".png");
        const std::string reference = kReferences + window.name + ".png";
        std::string error;
        const ax::NativeView* view = ax::Window::getMain().getRootView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->getDrawable().savePng(drawn, error)) << error;
        if (update) {
            std::filesystem::create_directories(kReferences);
            std::filesystem::copy_file(drawn, reference, std::filesystem::copy_options::overwrite_existing);
        }
        const int off = vdl::test::pixelsOff(drawn, reference, kLevels);
        if (off < 0 || off > kMostPixelsOff) {
            std::filesystem::create_directories(failures);
            std::filesystem::copy_file(drawn, failures + window.name + "-actual.png",
                std::filesystem::copy_options::overwrite_existing);
            vdl::test::pixelsOff(drawn, reference, kLevels, failures + window.name + "-difference.png");
        }
        EXPECT_GE(off, 0) << "no reference of the same size: " << reference;
        EXPECT_LE(off, kMostPixelsOff) << off << " pixels differ; the drawing and the differences are in " << failures;
    }
}

} // namespace windowscreenshots
