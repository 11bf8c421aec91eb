// vandrel: the program. With --startlocal it plays one scenario headless to its end and prints
// the battle's figures; otherwise it starts the application as the device does and runs its frame
// loop. See kUsage (vandrel --help) for the switches.
#include <chrono>
#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "BattleRun.h"
#include "CommandLine.h"
#include "FrameRun.h"
#include "base/Log.h"
#include "utils/AppVersion.h"
#include "utils/Log.h"

namespace {
// The application object exists before the main program, as on the device.
AppDelegate application;
}  // namespace

int main(int argc, char** argv) {
  const auto processStart = std::chrono::steady_clock::now();
  CommandLine line;
  std::string message;
  if (!parseCommandLine(argc, argv, line, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
  }
  if (line.help) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (line.version) {
    std::printf("vandrel %s\n", vdl::utils::getAppVersionString().c_str());
    return 0;
  }
  if (line.battle) {
    // The figures go to standard output; the game's own log lines to standard error.
    logger_initConsoleLogger(stderr);
    line.battleOptions.processStart = processStart;
    const BattleResult result = runBattle(line.battleOptions);
    if (result.status == 1) {
      std::fprintf(stderr, "%s\n", result.message.c_str());
      return 1;
    }
    std::printf("%s", describeBattle(result).c_str());
    if (result.status != 0) {
      std::fprintf(stderr, "%s\n", result.message.c_str());
      return result.status;
    }
    return 0;
  }
  const FrameRunResult result = runFrames(line.frameOptions);
  if (result.status != 0) {
    ax::log(ax::LogLevel::Error, "{}vandrel: the frame loop stopped after {} of {} frames\n", result.frames,
            line.frameOptions.frames);
    return result.status;
  }
  ax::log(ax::LogLevel::Info, "{}vandrel: {} frames ({}), average frame time {:.3f} ms\n", result.frames,
          line.frameOptions.pacing == ax::RunLoop::Pacing::Headless ? "headless" : "paced",
          result.averageFrameMilliseconds());
  return 0;
}
