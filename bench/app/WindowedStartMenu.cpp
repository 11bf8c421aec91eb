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

// The window and the launched application, once per process: a second window would bring a second
// GL context, while the launched engine keeps the shaders and buffers of the first.
class WindowedProgram {
public:
  WindowedProgram() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      m_error = "no DISPLAY: run under Xvfb";
      return;
    }
    benchsupport::useSourceTree("vandrel-bench-windowed-start-menu");
    std::string why;
    m_window = ax::DesktopWindow::open({kWidth, kHeight, "Vandrel"}, why);
    if (m_window == nullptr) {
      m_error = "no window: " + why;
      return;
    }
    // The compiled layouts and the fonts, where the program finds them beside itself.
    ax::FileUtils* files = ax::FileUtils::getInstance();
    m_savedPaths = files->getGivenSearchPaths();
    files->addSearchPath(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/", ax::FileUtils::SearchPathPosition::Front);
    files->addSearchPath(VANDREL_BUILD_DIR, ax::FileUtils::SearchPathPosition::Back);
    m_searchPathsSet = true;
    if (!ax::Screen::getMain().configure(ax::Screen::Options{kWidth, kHeight, 1.0, {}})) {
      m_error = "the screen could not be configured";
      return;
    }
    // Frames as fast as they come: the figure is the frame's own time, not the screen's refresh.
    ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
    m_application = std::make_unique<AppDelegate>();
    m_controller = std::make_unique<AppController>(*m_application);
    if (m_controller->didFinishLaunching(ax::Size(kWidth, kHeight)) != 0 || m_application->windows() == nullptr ||
        !m_application->windows()->manager().isOpen("start-menu")) {
      m_error = "the application did not open the start menu";
      return;
    }
    ax::AppState::getInstance().becomeActive();
    // The first frames load the start menu's art and fonts.
    for (int i = 0; i < 3; ++i) {
      drawOneFrame();
    }
  }

  ~WindowedProgram() {
    if (m_controller != nullptr) {
      ax::DirectorCaller::getInstance()->stopMainLoop();
      m_controller->willTerminate();
    }
    m_controller.reset();
    m_application.reset();
    if (m_searchPathsSet) {
      ax::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
    }
  }

  const std::string& error() const { return m_error; }
  const std::string& renderer() const { return m_window->getRenderer(); }

private:
  std::string m_error;
  std::unique_ptr<ax::DesktopWindow> m_window;
  std::vector<std::string> m_savedPaths;
  bool m_searchPathsSet = false;
  std::unique_ptr<AppDelegate> m_application;
  std::unique_ptr<AppController> m_controller;
};

WindowedProgram* program = nullptr;

void BM_WindowedStartMenuFrame(benchmark::State& state) {
  if (program == nullptr || !program->error().empty()) {
    state.SkipWithError(program == nullptr ? "no program" : program->error().c_str());
    return;
  }
  for (auto _ : state) {
    if (!drawOneFrame()) {
      state.SkipWithError("the director drew no frame");
      break;
    }
  }
  state.SetLabel(program->renderer());
}
BENCHMARK(BM_WindowedStartMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Its own main: the program is launched once, before the benchmark runs, and ended after them all.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  {
    WindowedProgram launched;
    program = &launched;
    benchmark::RunSpecifiedBenchmarks();
    program = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
