#include "FrameRun.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string_view>

#include "AppController.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Application.h"
#include "platform/DirectorCaller.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/view/InputQueue.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "renderer/RenderCheckScene.h"

const char* const kFrameRunUsage =
    "usage: vandrel [--frames N] [--headless | --paced] [--screen WxH@SCALE] [--safe-area TOP,LEFT,BOTTOM,RIGHT]\n"
    "               [--input LINE]... [--input-file PATH] [--screenshot PATH] [--render-check]";

namespace {
// Guards against a driver that never draws (the application never becoming active, say).
constexpr uint64_t kRefreshesPerFrameLimit = 8;

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "2048x1536@2".
bool readScreen(std::string_view text, ax::Screen::Options& screen) {
  const size_t times = text.find('x');
  const size_t at = text.find('@');
  if (times == std::string_view::npos || at == std::string_view::npos || at < times) {
    return false;
  }
  return readNumber(text.substr(0, times), screen.pixelWidth) &&
         readNumber(text.substr(times + 1, at - times - 1), screen.pixelHeight) &&
         readNumber(text.substr(at + 1), screen.scale) && screen.pixelWidth > 0 && screen.pixelHeight > 0 &&
         screen.scale > 0.0;
}

// "0,44,21,44": top, left, bottom, right in points.
bool readInsets(std::string_view text, ax::EdgeInsets& insets) {
  double* const sides[] = {&insets.top, &insets.left, &insets.bottom, &insets.right};
  for (size_t i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !readNumber(text.substr(0, comma), *sides[i]) || *sides[i] < 0.0) {
      return false;
    }
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return true;
}

// Checks an input line by queueing it on a scratch queue.
bool addInputLine(std::string line, FrameRunOptions& options, std::string& message) {
  ax::InputQueue scratch;
  std::string error;
  if (!scratch.postLine(line, error)) {
    message = "vandrel: " + error;
    return false;
  }
  options.inputLines.push_back(std::move(line));
  return true;
}
}  // namespace

bool parseFrameRunOptions(int argc, const char* const* argv, FrameRunOptions& options, std::string& message) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--headless") {
      options.pacing = ax::RunLoop::Pacing::Headless;
    } else if (arg == "--paced") {
      options.pacing = ax::RunLoop::Pacing::Paced;
    } else if (arg == "--frames" && hasValue) {
      const std::string_view value = argv[++i];
      uint32_t frames = 0;
      if (!readNumber(value, frames) || frames == 0) {
        message = "vandrel: --frames needs a whole number above 0, not '" + std::string(value) + "'";
        return false;
      }
      options.frames = frames;
    } else if (arg == "--screen" && hasValue) {
      const std::string_view value = argv[++i];
      if (!readScreen(value, options.screen)) {
        message = "vandrel: --screen needs WIDTHxHEIGHT@SCALE in pixels, such as 2048x1536@2, not '" +
                  std::string(value) + "'";
        return false;
      }
    } else if (arg == "--safe-area" && hasValue) {
      const std::string_view value = argv[++i];
      if (!readInsets(value, options.screen.safeAreaInsets)) {
        message = "vandrel: --safe-area needs TOP,LEFT,BOTTOM,RIGHT in points, not '" + std::string(value) + "'";
        return false;
      }
    } else if (arg == "--input" && hasValue) {
      if (!addInputLine(argv[++i], options, message)) {
        return false;
      }
    } else if (arg == "--input-file" && hasValue) {
      const std::string path = argv[++i];
      std::ifstream file(path);
      if (!file) {
        message = "vandrel: cannot read the input file '" + path + "'";
        return false;
      }
      for (std::string line; std::getline(file, line);) {
        if (!addInputLine(line, options, message)) {
          return false;
        }
      }
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshotPath = argv[++i];
    } else if (arg == "--render-check") {
      options.renderCheck = true;
    } else {
      message = "vandrel: unknown argument '" + std::string(arg) + "'\n" + kFrameRunUsage;
      return false;
    }
  }
  return true;
}

FrameRunResult runFrames(const FrameRunOptions& options) {
  FrameRunResult result;
  ax::Application* application = ax::Application::getInstance();
  if (application == nullptr || !ax::Screen::getMain().configure(options.screen)) {
    result.status = 1;
    return result;
  }
  ax::InputQueue& input = ax::InputQueue::getMain();
  for (const std::string& line : options.inputLines) {
    std::string error;
    input.postLine(line, error);
  }
  ax::RunLoop& runLoop = ax::RunLoop::getMain();
  runLoop.setPacing(options.pacing);

  AppController controller(*application);
  const ax::ViewRect bounds = ax::Screen::getMain().getBounds();
  if (controller.didFinishLaunching(ax::Size(static_cast<float>(bounds.width), static_cast<float>(bounds.height))) !=
          0 ||
      !ax::DirectorCaller::getInstance()->isRunning()) {
    result.status = 1;
    return result;
  }
  // The system activates the application once it has launched.
  ax::AppState::getInstance().becomeActive();

  ax::Director* director = ax::Director::getInstance();
  if (options.renderCheck) {
    director->replaceScene(ax::createRenderCheckScene());
  }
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

  if (!options.screenshotPath.empty()) {
    const ax::NativeView* view = ax::Window::getMain().getRootView();
    std::string error = "there is no view";
    if (view == nullptr || !view->getDrawable().savePng(options.screenshotPath, error)) {
      ax::log(ax::LogLevel::Error, "{}vandrel: no screenshot: {}\n", error);
      result.status = 1;
    }
  }
  return result;
}
