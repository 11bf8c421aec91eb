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

#include "menuui/UILookup.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Each Graphics setting draws a framed panel's frame at its edge and nothing of it inside. On this
// screen Auto takes the standard art set, whose images hold one pixel a point where the high set's
// hold two; a set drawing the other's images stretched the frame's inner texels over the panel's
// top and left (the panels' cap insets are in points). The high set goes last, as the other tests
// of the program start with it.
TEST(WindowScreenshotTest, EveryGraphicsSettingDrawsAPanelsFrameOnlyAtItsEdge)
{
    for (const char* setting : {"standard", "auto", "high"}) {
        SCOPED_TRACE(setting);
        shownwindows::ShownWindowsProgram program(kWidth, kHeight, setting);
        ASSERT_TRUE(program.started);
        menuui::WindowManager& windows = program.windows();
        windows.showWindowClosingOthers("choose-scenario");
        runFrames(kFrames);
        auto* panel = dynamic_cast<ax::ui::Widget*>(
            menuui::findChildByName(windows.controllerOf("choose-scenario")->getRootNode(), "detailPanel"));
        ASSERT_NE(panel, nullptr);
        const ax::NativeView* view = ax::Window::getMain().getRootView();
        ASSERT_NE(view, nullptr);
        const ax::Drawable& drawn = view->getDrawable();
        // The panel's corners in the picture's pixels (one a point here, y downwards).
        const ax::Vec2 lowerLeft = panel->convertToWorldSpace(ax::Vec2::ZERO);
        const ax::Vec2 upperRight = panel->convertToWorldSpace(
            ax::Vec2(panel->getContentSize().width, panel->getContentSize().height));
        const int left = static_cast<int>(std::lround(lowerLeft.x));
        const int right = static_cast<int>(std::lround(upperRight.x));
        const int top = kHeight - static_cast<int>(std::lround(upperRight.y));
        const int bottom = kHeight - static_cast<int>(std::lround(lowerLeft.y));
        ASSERT_GT(right - left, 200);
        ASSERT_GT(bottom - top, 200);
        // The panel's colour where it holds nothing: halfway down, below its texts.
        const int middleY = top + (bottom - top) / 2;
        const uint32_t inside = drawn.getPixel((left + right) / 2, middleY);
        const auto near = [inside](uint32_t pixel) {
            for (int shift = 8; shift < 32; shift += 8) {
                const int a = static_cast<int>((pixel >> shift) & 0xFF);
                const int b = static_cast<int>((inside >> shift) & 0xFF);
                if (std::abs(a - b) > kLevels)
                    return false;
            }
            return true;
        };
        // Along the left edge at the middle, and along the top edge right of the heading.
        for (int in = 4; in <= 60; in += 4) {
            EXPECT_TRUE(near(drawn.getPixel(left + in, middleY)))
                << in << " px in from the left edge: " << std::hex << drawn.getPixel(left + in, middleY) << " not "
                << inside;
            EXPECT_TRUE(near(drawn.getPixel(right - 60, top + in)))
                << in << " px in from the top edge: " << std::hex << drawn.getPixel(right - 60, top + in) << " not "
                << inside;
        }
    }
}

} // namespace windowscreenshots
