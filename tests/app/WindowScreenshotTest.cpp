// Every window of the program, shown by name in the composition the program builds, run headless
// for 30 frames (the last of them drawn) on a 1024 x 768 screen and compared with its picture in
// tests/reference/windows/ (at most one pixel in 500 may differ by more than 8 levels in a
// channel). A window that does not match leaves its drawing and a picture of the differences
// (red where they differ) in window-screenshots/ of the test's working folder, and says how many
// pixels differ. The windows are drawn in three parts, each in a program started afresh, so that
// the parts run side by side: the menus, the battle's own windows and its end, and the army
// builder's and multiplayer windows.
//
// To draw the references again (then look at every one of them before committing it), from the
// repository's root:
//   VANDREL_UPDATE_REFERENCE=1 VANDREL_RESOURCE_DIR=$PWD/ VANDREL_TEST_DATA=$PWD/tests/data/
//   build/asan/tests/app/test_app_pictures --gtest_filter='*WindowScreenshotTest.*'
// (one command line).
#include "ShownWindows.h"

#include "menuui/UILookup.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "support/PictureCompare.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace windowscreenshots {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kFrames = 30;
constexpr int kLevels = 8;
constexpr int kMostPixelsOff = kWidth * kHeight / 500;

const std::string kReferences = std::string(VANDREL_TEST_SOURCE_DATA) + "../reference/windows/";

using shownwindows::Shown;

// A part of the windows, in the order windowsToShow lists them: from `first` up to the next part's
// first window.
struct Part {
    const char* name;
    const char* first;
};

constexpr Part kParts[] = {
    {"Menus", "start-menu"},
    {"Battle", "main-menu"},
    {"ArmiesAndMultiplayer", "armies-list"},
};

class WindowScreenshotTest : public ::testing::TestWithParam<Part> {};

TEST_P(WindowScreenshotTest, EveryWindowMatchesItsReferencePicture)
{
    vdl::test::TempFolder folder;
    shownwindows::ShownWindowsProgram program(kWidth, kHeight);
    ASSERT_TRUE(program.started);
    menuui::WindowManager& windows = program.windows();
    EXPECT_TRUE(windows.isOpen("start-menu")) << "the program opens on the start menu";

    const bool update = std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr;
    const std::string failures = (std::filesystem::current_path() / "window-screenshots/").string();
    const std::vector<Shown> all = shownwindows::windowsToShow(program.game());
    const auto partStarts = [&](const Part& part) {
        return std::find_if(all.begin(), all.end(), [&](const Shown& window) { return std::string(window.name) == part.first; });
    };
    const auto part = std::find_if(std::begin(kParts), std::end(kParts),
        [&](const Part& p) { return std::string(p.name) == GetParam().name; });
    const auto first = partStarts(*part);
    const auto last = part + 1 == std::end(kParts) ? all.end() : partStarts(*(part + 1));
    ASSERT_TRUE(first < last) << part->first << " is among the windows shown, before the next part's first";
    for (const Shown& window : std::vector<Shown>(first, last)) {
        SCOPED_TRACE(window.name);
        window.show(windows, program.game());
        ASSERT_TRUE(windows.isOpen(window.name));
        programscene::runFramesDrawingTheLast(kFrames);
        const std::string drawn = folder.file(std::string(window.name) + ".png");
        const std::string reference = kReferences + window.name + ".png";
        std::string error;
        const ax::NativeView* view = ax::Window::getMain().getRootView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->getDrawable().savePng(drawn, error)) << error;
        const int off =
            vdl::test::compareWithReference(drawn, reference, update, failures, window.name, kLevels, 0, kMostPixelsOff);
        EXPECT_GE(off, 0) << "no reference of the same size: " << reference;
        EXPECT_LE(off, kMostPixelsOff) << off << " pixels differ; the drawing and the differences are in " << failures;
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, WindowScreenshotTest, ::testing::ValuesIn(kParts),
    [](const ::testing::TestParamInfo<Part>& info) { return std::string(info.param.name); });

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
        programscene::runFramesDrawingTheLast(kFrames);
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

// The standard set's interface images are the high set's at half their size, each pixel the mean of
// four (their colours weighed by their opacity), so both sets draw the same windows.
TEST(WindowScreenshotTest, TheStandardInterfaceImagesAreTheHighOnesAtHalfTheirSize)
{
    const std::string root = std::string(VANDREL_TEST_SOURCE_DATA) + "../../";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root + "art/hd/data/ui/images")) {
        if (entry.path().extension() != ".png")
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        auto* high = new ax::Image();
        auto* standard = new ax::Image();
        ASSERT_TRUE(high->initWithImageFile(entry.path().string()));
        ASSERT_TRUE(standard->initWithImageFile(root + "art/sd/data/ui/images/" + name));
        const int width = high->getWidth();
        const int height = high->getHeight();
        ASSERT_EQ(standard->getWidth() * 2, width);
        ASSERT_EQ(standard->getHeight() * 2, height);
        const auto channelsOf = [](const ax::Image* image) {
            return static_cast<int>(image->getDataLen() / static_cast<size_t>(image->getWidth() * image->getHeight()));
        };
        const int hc = channelsOf(high);
        const int sc = channelsOf(standard);
        ASSERT_GE(hc, 3);
        ASSERT_GE(sc, 3);
        const auto at = [](const ax::Image* image, int channels, int x, int y, int c) {
            if (c == 3 && channels == 3)
                return 255;
            return static_cast<int>(image->getData()[(y * image->getWidth() + x) * channels + c]);
        };
        int off = 0;
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                // Read with their colours premultiplied, the mean weighed by opacity is the plain mean.
                bool same = true;
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += at(high, hc, 2 * x + dx, 2 * y + dy, c);
                    same = same && std::abs(at(standard, sc, x, y, c) - (sum + 2) / 4) <= 2;
                }
                off += same ? 0 : 1;
            }
        EXPECT_EQ(off, 0) << "pixels that are not the mean of their four";
        high->release();
        standard->release();
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

} // namespace windowscreenshots
