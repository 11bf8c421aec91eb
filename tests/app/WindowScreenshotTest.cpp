// Every window of the program, shown by name in the composition the program builds, drawn headless
// for 30 frames on a 1024 x 768 screen and compared with its picture in tests/reference/windows/
// (at most one pixel in 500 may differ by more than 8 levels in a channel). A window that does not
// match leaves its drawing and a picture of the differences (red where they differ) in
// window-screenshots/ of the test's working folder, and says how many pixels differ. The windows
// are drawn in three parts, each in a program started afresh, so that the parts run side by side:
// the menus, the battle's own windows and its end, and the army builder's and multiplayer windows.
//
// To draw the references again (then look at every one of them before committing it), from the
// repository's root:
//   VANDREL_UPDATE_REFERENCE=1 VANDREL_RESOURCE_DIR=$PWD/ VANDREL_TEST_DATA=$PWD/tests/data/
//   build/asan/tests/app/test_app_pictures --gtest_filter='*WindowScreenshotTest.*'
// (one command line).
#include "ShownWindows.h"

#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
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

using programscene::runFrames;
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

INSTANTIATE_TEST_SUITE_P(Parts, WindowScreenshotTest, ::testing::ValuesIn(kParts),
    [](const ::testing::TestParamInfo<Part>& info) { return std::string(info.param.name); });

} // namespace windowscreenshots
