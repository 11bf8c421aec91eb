// One frame of the program's start menu shown in a 1024 x 768 desktop window: the application
// launched as `vandrel` launches it with a window (the start menu open, the window's context the
// GPU's), then each iteration runs the main run loop until the director has drawn one more frame:
// the window's events read, the game's frame, the scene drawn, copied into the window and swapped.
// Needs a display: run it under Xvfb (`xvfb-run -a`, or DISPLAY set); without one it reports an
// error and measures nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppController.h"
#include "AppDelegate.h"
#include "base/Director.h"
#include "platform/DirectorCaller.h"
#include "platform/FileUtils.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/view/Screen.h"
#include "platform/linux/window/DesktopWindow.h"
#include "support/SourceTree.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Runs the main run loop until the director has drawn one more frame; false when it does not.
bool drawOneFrame() {
  ax::Director* director = ax::Director::getInstance();
  ax::RunLoop& runLoop = ax::RunLoop::getMain();
  const uint32_t first = director->getTotalFrames();
  for (int refreshes = 0; refreshes < 8; ++refreshes) {
    runLoop.refresh();
    if (director->getTotalFrames() != first) {
      return true;
    }
  }
  return false;
}

void BM_WindowedStartMenuFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no DISPLAY: run under Xvfb");
    return;
  }
  benchsupport::useSourceTree("vandrel-bench-windowed-start-menu");
  std::string why;
  std::unique_ptr<ax::DesktopWindow> window = ax::DesktopWindow::open({kWidth, kHeight, "Vandrel"}, why);
  if (window == nullptr) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  // The compiled layouts and the fonts, where the program finds them beside itself.
  ax::FileUtils* files = ax::FileUtils::getInstance();
  const std::vector<std::string> saved = files->getGivenSearchPaths();
  files->addSearchPath(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/", ax::FileUtils::SearchPathPosition::Front);
  files->addSearchPath(VANDREL_BUILD_DIR, ax::FileUtils::SearchPathPosition::Back);
  if (!ax::Screen::getMain().configure(ax::Screen::Options{kWidth, kHeight, 1.0, {}})) {
    state.SkipWithError("the screen could not be configured");
    return;
  }
  // Frames as fast as they come: the figure is the frame's own time, not the screen's refresh.
  ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
  {
    AppDelegate application;
    AppController controller(application);
    if (controller.didFinishLaunching(ax::Size(kWidth, kHeight)) != 0 || application.windows() == nullptr ||
        !application.windows()->manager().isOpen("start-menu")) {
      state.SkipWithError("the application did not open the start menu");
    } else {
      ax::AppState::getInstance().becomeActive();
      // The first frames load the start menu's art and fonts.
      for (int i = 0; i < 3; ++i) {
        drawOneFrame();
      }
      for (auto _ : state) {
        if (!drawOneFrame()) {
          state.SkipWithError("the director drew no frame");
          break;
        }
      }
      state.SetLabel(window->getRenderer());
    }
    ax::DirectorCaller::getInstance()->stopMainLoop();
    controller.willTerminate();
  }
  files->setSearchPaths(saved);
}
BENCHMARK(BM_WindowedStartMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
