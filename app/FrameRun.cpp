#include "FrameRun.h"

#include <sys/stat.h>

#include <charconv>
#include <csignal>
#include <signal.h>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>

#include "AppController.h"
#include "AppDelegate.h"
#include "core/session/Game.h"
#include "utils/FirstProblem.h"
#include "utils/Log.h"
#include "base/Director.h"
#include "platform/Application.h"
#include "platform/DirectorCaller.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/files/WholeFile.h"
#include "platform/linux/view/InputQueue.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "platform/linux/window/DesktopWindow.h"
#include "renderer/RenderCheckScene.h"


namespace {
// Guards against a driver that never draws (the application never becoming active, say).
constexpr uint64_t kRefreshesPerFrameLimit = 8;

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "2048x1536@2". At most a cinema 4K screen (4096 x 2160, either way up), nor a scale above 8: the
// program holds about four buffers of the screen's size (the drawn frame, its depth and stencil,
// the copy read back), 16 bytes a pixel, and at this size a battle peaks under 300 MB
// (docs/running.md); an 8K screen's buffers alone would take 530 MB.
constexpr int kLargestScreenSide = 4096;
constexpr long long kLargestScreenPixels = 4096LL * 2160LL;
constexpr double kLargestScale = 8.0;

bool screenFits(int width, int height) {
  return width > 0 && height > 0 && width <= kLargestScreenSide && height <= kLargestScreenSide &&
         static_cast<long long>(width) * height <= kLargestScreenPixels;
}

bool readScreen(std::string_view text, ax::Screen::Options& screen) {
  const size_t times = text.find('x');
  const size_t at = text.find('@');
  if (times == std::string_view::npos || at == std::string_view::npos || at < times) {
    return false;
  }
  ax::Screen::Options read = screen;
  if (!readNumber(text.substr(0, times), read.pixelWidth) ||
      !readNumber(text.substr(times + 1, at - times - 1), read.pixelHeight) ||
      !readNumber(text.substr(at + 1), read.scale)) {
    return false;
  }
  if (!screenFits(read.pixelWidth, read.pixelHeight) || !std::isfinite(read.scale) || read.scale <= 0.0 ||
      read.scale > kLargestScale) {
    return false;
  }
  // The screen in points, which every layout divides and multiplies, is a screen too: a scale near
  // 0 made it infinite, one far above the pixels less than a point.
  const double pointsWide = read.pixelWidth / read.scale;
  const double pointsHigh = read.pixelHeight / read.scale;
  if (!(pointsWide >= 1.0 && pointsHigh >= 1.0 && pointsWide <= kLargestScreenSide && pointsHigh <= kLargestScreenSide)) {
    return false;
  }
  screen = read;
  return true;
}

// "0,44,21,44": top, left, bottom, right in points.
bool readInsets(std::string_view text, ax::EdgeInsets& insets) {
  double* const sides[] = {&insets.top, &insets.left, &insets.bottom, &insets.right};
  for (size_t i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(',') : text.size();
    // A side's inset is finite and no wider than the largest screen: NaN or infinity would reach
    // every window's layout.
    if (comma == std::string_view::npos || !readNumber(text.substr(0, comma), *sides[i]) ||
        !(*sides[i] >= 0.0 && *sides[i] <= kLargestScreenSide)) {
      return false;
    }
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return true;
}

// The signals that ask a program to end (an interrupt at the terminal, the system's end, a closed
// terminal) are caught while the frames run, so that the loop ends as a window's close does.
class EndSignals {
public:
  EndSignals() {
    struct sigaction action {};
    action.sa_handler = [](int signal) { received = signal; };
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kCount; ++i) {
      sigaction(kSignals[i], &action, &_previous[i]);
    }
  }
  ~EndSignals() {
    for (size_t i = 0; i < kCount; ++i) {
      sigaction(kSignals[i], &_previous[i], nullptr);
    }
  }
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;
  // The signal received since the last call, 0 when none.
  static int take() {
    const int signal = received;
    received = 0;
    return signal;
  }

private:
  static constexpr size_t kCount = 3;
  static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
  static inline volatile std::sig_atomic_t received = 0;
  struct sigaction _previous[kCount] {};
};

// Input lines are short; anything longer is not input (a device file, a binary).
constexpr size_t kLongestInputLine = 4096;
constexpr size_t kMostInputLines = 100000;

// Checks an input line by queueing it on a scratch queue.
bool addInputLine(std::string line, FrameRunOptions& options, std::string& message) {
  if (line.size() > kLongestInputLine) {
    message = "vandrel: an input line is longer than " + std::to_string(kLongestInputLine) + " characters";
    return false;
  }
  ax::InputQueue scratch;
  std::string error;
  if (!scratch.postLine(line, error)) {
    message = "vandrel: " + error;
    return false;
  }
  options.inputLines.push_back(std::move(line));
  return true;
}

// Reads an input file line by line, never holding more than one bounded line.
bool readInputFile(const std::string& path, FrameRunOptions& options, std::string& message) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    message = "vandrel: the input file '" + path + "' is a folder";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    message = "vandrel: cannot read the input file '" + path + "'";
    return false;
  }
  std::string line;
  size_t lines = 0;
  bool ok = true;
  for (int c = std::fgetc(file); ok; c = std::fgetc(file)) {
    if (c == EOF || c == '\n') {
      if (c == EOF && line.empty()) {
        break;
      }
      if (++lines > kMostInputLines) {
        message = "vandrel: the input file '" + path + "' has more than " + std::to_string(kMostInputLines) + " lines";
        ok = false;
      } else {
        ok = addInputLine(std::move(line), options, message);
      }
      line.clear();
      if (c == EOF) {
        break;
      }
    } else if (line.size() == kLongestInputLine) {
      message = "vandrel: line " + std::to_string(lines + 1) + " of the input file '" + path + "' is longer than " +
                std::to_string(kLongestInputLine) + " characters";
      ok = false;
    } else {
      line += static_cast<char>(c);
    }
  }
  if (ok && std::ferror(file)) {
    message = "vandrel: cannot read the input file '" + path + "'";
    ok = false;
  }
  std::fclose(file);
  return ok;
}
}  // namespace

bool parseFrameRunOptions(int argc, const char* const* argv, FrameRunOptions& options, std::string& message) {
  // The switches that take a value, and what the value is.
  static const std::pair<std::string_view, const char*> kValues[] = {
      {"--frames", "a whole number above 0"},
      {"--screen", "WIDTHxHEIGHT@SCALE in pixels (at most 4096 a side and 4096x2160 in all, scale above 0 and at "
                   "most 8, at least 1 point a side), such as 2048x1536@2"},
      {"--safe-area", "TOP,LEFT,BOTTOM,RIGHT in points (0 to 4096 each)"},
      {"--input", "an input line"},
      {"--input-file", "a file of input lines"},
      {"--screenshot", "the path of a PNG file"},
      {"--window-size", "WIDTHxHEIGHT in points (at most 4096 a side and 4096x2160 in all), such as 1024x768"},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* needs = nullptr;
    for (const auto& [name, what] : kValues) {
      if (arg == name) {
        needs = what;
      }
    }
    if (needs != nullptr && i + 1 >= argc) {
      message = "vandrel: " + std::string(arg) + " needs " + needs;
      return false;
    }
    const auto badValue = [&](std::string_view value) {
      message = "vandrel: " + std::string(arg) + " needs " + needs + ", not '" + std::string(value) + "'";
      return false;
    };
    if (arg == "--headless") {
      options.pacing = ax::RunLoop::Pacing::Headless;
    } else if (arg == "--paced") {
      options.pacing = ax::RunLoop::Pacing::Paced;
    } else if (arg == "--frames") {
      const std::string_view value = argv[++i];
      uint32_t frames = 0;
      if (!readNumber(value, frames) || frames == 0) {
        return badValue(value);
      }
      options.frames = frames;
      options.framesGiven = true;
    } else if (arg == "--window-size") {
      const std::string_view value = argv[++i];
      const size_t times = value.find('x');
      int width = 0;
      int height = 0;
      if (times == std::string_view::npos || !readNumber(value.substr(0, times), width) ||
          !readNumber(value.substr(times + 1), height) || !screenFits(width, height)) {
        return badValue(value);
      }
      options.windowWidth = width;
      options.windowHeight = height;
    } else if (arg == "--screen") {
      const std::string_view value = argv[++i];
      if (!readScreen(value, options.screen)) {
        return badValue(value);
      }
    } else if (arg == "--safe-area") {
      const std::string_view value = argv[++i];
      if (!readInsets(value, options.screen.safeAreaInsets)) {
        return badValue(value);
      }
    } else if (arg == "--input") {
      if (!addInputLine(argv[++i], options, message)) {
        return false;
      }
    } else if (arg == "--input-file") {
      if (!readInputFile(argv[++i], options, message)) {
        return false;
      }
    } else if (arg == "--screenshot") {
      const std::string_view value = argv[++i];
      if (value.empty()) {
        return badValue(value);
      }
      // Refused before the run rather than after it: a FIFO or a device is never replaced.
      if (const std::string why = ax::replaceProblem(value); !why.empty()) {
        message = "vandrel: --screenshot cannot write '" + std::string(value) + "': " + why;
        return false;
      }
      options.screenshotPath = value;
    } else if (arg == "--render-check") {
      options.renderCheck = true;
    } else {
      message = "vandrel: unknown argument '" + std::string(arg) + "'";
      return false;
    }
  }
  return true;
}

FrameRunResult runFrames(const FrameRunOptions& options) {
  FrameRunResult result;
  ax::Application* application = ax::Application::getInstance();
  // The window comes first: its context is the one the GPU device then draws through.
  ax::Screen::Options screen = options.screen;
  std::unique_ptr<ax::DesktopWindow> window;
  if (application != nullptr && options.window) {
    std::string why;
    window = ax::DesktopWindow::open({options.windowWidth, options.windowHeight, "Vandrel"}, why);
    if (window == nullptr) {
      logger_log(LOGGER_WARNING, "vandrel: no window (%s); drawing off screen instead", why.c_str());
    } else {
      screen = ax::Screen::Options{options.windowWidth, options.windowHeight, 1.0, options.screen.safeAreaInsets};
      window->setCapturesFrames(!options.screenshotPath.empty());
      result.windowed = true;
      logger_log(LOGGER_INFO, "Window: opened %dx%d, %s%s", window->getWidth(), window->getHeight(),
                 window->getRenderer().c_str(), window->hasVsync() ? ", vsync" : "");
    }
  }
  const bool untilClosed = window != nullptr && !options.framesGiven;
  if (application == nullptr || !ax::Screen::getMain().configure(screen)) {
    result.status = 1;
    return result;
  }
  ax::InputQueue& input = ax::InputQueue::getMain();
  for (const std::string& line : options.inputLines) {
    std::string error;
    input.postLine(line, error);
  }
  ax::RunLoop& runLoop = ax::RunLoop::getMain();
  // A window whose swap waits for the screen paces the frames itself.
  const bool vsync = window != nullptr && window->hasVsync() && options.pacing == ax::RunLoop::Pacing::Paced;
  runLoop.setPacing(vsync ? ax::RunLoop::Pacing::Vsync : options.pacing);

  AppController controller(*application);
  vdl::utils::FirstProblem problem;
  const ax::ViewRect bounds = ax::Screen::getMain().getBounds();
  if (controller.didFinishLaunching(ax::Size(static_cast<float>(bounds.width), static_cast<float>(bounds.height))) !=
          0 ||
      !ax::DirectorCaller::getInstance()->isRunning()) {
    result.status = 1;
    return result;
  }
  // A mod that does not build leaves the empty scene running, as on the device; the program says so.
  auto* delegate = dynamic_cast<AppDelegate*>(application);
  if (delegate != nullptr && (delegate->game() == nullptr || !delegate->game()->isBuilt())) {
    result.status = 1;
    result.message = "vandrel: could not build the mod from data/mod.json: " +
                     (problem.text().empty() ? std::string("no reason given") : problem.text());
    ax::DirectorCaller::getInstance()->stopMainLoop();
    return result;
  }
  // A start menu that did not open is told in the window, whose message ends the program when
  // closed; with no message window either there is nothing to show.
  const std::string startProblem = delegate != nullptr ? delegate->startProblem() : std::string();
  if (!startProblem.empty() && (delegate->windows() == nullptr || !delegate->windows()->manager().isOpen("message"))) {
    result.status = 1;
    result.message = "vandrel: " + startProblem;
    controller.willTerminate();
    ax::DirectorCaller::getInstance()->stopMainLoop();
    return result;
  }
  const auto endRequested = [&] { return delegate != nullptr && delegate->endRequested(); };
  // The system activates the application once it has launched.
  ax::AppState::getInstance().becomeActive();

  ax::Director* director = ax::Director::getInstance();
  if (options.renderCheck) {
    director->replaceScene(ax::createRenderCheckScene());
  }
  if (window != nullptr) {
    logger_log(LOGGER_INFO, "Window: running the frames");
  }
  const uint32_t firstFrame = director->getTotalFrames();
  const uint64_t refreshLimit = runLoop.getRefreshCount() + uint64_t{options.frames} * kRefreshesPerFrameLimit;
  const auto start = std::chrono::steady_clock::now();
  const EndSignals signals;
  // The window's close and a signal to end are the person leaving: the program ends once the
  // application agrees (a battle that could not be saved stays, and says why).
  bool closed = false;
  int endedBy = 0;
  const auto endAgreed = [&] {
    const bool closing = window != nullptr && window->isCloseRequested();
    const int signal = EndSignals::take();
    if (!closing && signal == 0) {
      return false;
    }
    if (delegate == nullptr || delegate->mayEnd()) {
      // With a window a signal is the desktop asking it to close (SDL hears it so too): the run
      // ends as a close does.
      closed = closing || window != nullptr;
      endedBy = closed ? 0 : signal;
      return true;
    }
    if (window != nullptr) {
      window->refuseClose();
    }
    return false;
  };
  while (!endAgreed() && !endRequested() &&
         (untilClosed ||
          (director->getTotalFrames() - firstFrame < options.frames && runLoop.getRefreshCount() < refreshLimit))) {
    if (!runLoop.hasDisplayLinks()) {
      break;
    }
    runLoop.refresh();
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.frames = director->getTotalFrames() - firstFrame;
  // Closing the window is how a windowed run ends, and the "exit" command ends any run; a signal
  // ends it early, as the shell counts it.
  result.status = endedBy != 0 ? 128 + endedBy : result.frames == options.frames || closed || endRequested() ? 0 : 1;
  if (endedBy != 0) {
    result.message = "vandrel: ended by signal " + std::to_string(endedBy) + " after " + std::to_string(result.frames) +
                     " frames";
  }
  if (!startProblem.empty()) {
    result.status = 1;
    result.message = "vandrel: " + startProblem;
  }
  ax::DirectorCaller::getInstance()->stopMainLoop();

  if (!options.screenshotPath.empty()) {
    const ax::NativeView* view = ax::Window::getMain().getRootView();
    std::string error = "there is no view";
    if (view == nullptr || !view->getDrawable().savePng(options.screenshotPath, error)) {
      result.message = "vandrel: no screenshot: " + error;
      result.status = 1;
    }
  }
  controller.willTerminate();
  return result;
}
