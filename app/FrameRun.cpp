#include "FrameRun.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <string_view>

#include "AppController.h"
#include "base/Director.h"
#include "platform/Application.h"
#include "platform/DirectorCaller.h"
#include "platform/linux/appstate/AppState.h"

namespace {
// The frame of a 4:3 tablet in points; the headless view has no window to take it from.
constexpr float kFrameWidth = 1024.0f;
constexpr float kFrameHeight = 768.0f;
// Guards against a driver that never draws (the application never becoming active, say).
constexpr uint64_t kRefreshesPerFrameLimit = 8;
}  // namespace

bool parseFrameRunOptions(int argc, const char* const* argv, FrameRunOptions& options, std::string& message) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      options.pacing = ax::RunLoop::Pacing::Headless;
    } else if (arg == "--paced") {
      options.pacing = ax::RunLoop::Pacing::Paced;
    } else if (arg == "--frames" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      uint32_t frames = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
      if (error != std::errc() || end != value.data() + value.size() || frames == 0) {
        message = "vandrel: --frames needs a whole number above 0, not '" + std::string(value) + "'";
        return false;
      }
      options.frames = frames;
    } else {
      message = "vandrel: unknown argument '" + std::string(arg) +
                "'\nusage: vandrel [--frames N] [--headless | --paced]";
      return false;
    }
  }
  return true;
}

FrameRunResult runFrames(const FrameRunOptions& options) {
  FrameRunResult result;
  ax::Application* application = ax::Application::getInstance();
  if (application == nullptr) {
    result.status = 1;
    return result;
  }
  ax::RunLoop& runLoop = ax::RunLoop::getMain();
  runLoop.setPacing(options.pacing);

  AppController controller(*application);
  if (controller.didFinishLaunching(ax::Size(kFrameWidth, kFrameHeight)) != 0 ||
      !ax::DirectorCaller::getInstance()->isRunning()) {
    result.status = 1;
    return result;
  }
  // The system activates the application once it has launched.
  ax::AppState::getInstance().becomeActive();

  ax::Director* director = ax::Director::getInstance();
  const uint32_t firstFrame = director->getTotalFrames();
  const uint64_t refreshLimit = runLoop.getRefreshCount() + uint64_t{options.frames} * kRefreshesPerFrameLimit;
  const auto start = std::chrono::steady_clock::now();
  while (director->getTotalFrames() - firstFrame < options.frames && runLoop.hasDisplayLinks() &&
         runLoop.getRefreshCount() < refreshLimit) {
    runLoop.refresh();
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.frames = director->getTotalFrames() - firstFrame;
  result.status = result.frames == options.frames ? 0 : 1;
  ax::DirectorCaller::getInstance()->stopMainLoop();
  return result;
}
