#include "Program.h"

#include "AppDelegate.h"
#include "BattleRun.h"
#include "CommandLine.h"
#include "FrameRun.h"
#include "WritableFolder.h"
#include "sound/AudioDevice.h"

#include "utils/AppVersion.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/LogSetup.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int runProgram(int argc, const char* const* argv, std::chrono::steady_clock::time_point processStart)
{
    // Before any thread starts: it sets an environment variable.
    sound::AudioDevice::quietLibraries();
    CommandLine line;
    std::string message;
    if (!parseCommandLine(argc, argv, line, message)) {
        std::fprintf(stderr, "%s", message.c_str());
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
    // Standard output is the program's own; the log's lines reach standard error from the level asked.
    vdl::utils::setConsoleLogging(stderr, line.consoleLogLevel);
    logger_initConsoleLogger(stderr);
    logger_setConsoleLevel(line.consoleLogLevel);
    // The engine's messages are lines of the same log, kept in its file from info up as the game's are.
    vdl::utils::routeEngineLog(std::min<unsigned>(LOGGER_INFO, line.consoleLogLevel));
    if (line.checkMod) {
        vdl::utils::setUpLogging();
        tidyWritableFolder(vdl::utils::getLibraryDirectory());
        const ModCheckResult check = checkMod();
        std::printf("%s\n", vdl::utils::oneLineText(check.message).c_str());
        return check.status;
    }
    if (line.battle) {
        vdl::utils::setUpLogging();
        tidyWritableFolder(vdl::utils::getLibraryDirectory());
        line.battleOptions.processStart = processStart;
        const BattleResult result = runBattle(line.battleOptions);
        // The reasons carry names from the data: each stays one line, whole.
        const std::string reason = vdl::utils::oneLineText(result.message);
        if (result.status == 1 || result.status == 2) {
            // Every refused command line says why and shows the usage, whenever it is found out.
            std::fprintf(stderr, "%s\n%s", reason.c_str(), result.status == 2 ? kUsage : "");
            return result.status;
        }
        std::printf("%s", describeBattle(result).c_str());
        std::fflush(stdout);
        if (result.status != 0) {
            std::fprintf(stderr, "%s\n", reason.c_str());
            return result.status;
        }
        return 0;
    }
    // A desktop opens a window, unless the frames are to run headless.
    const auto set = [](const char* name) { const char* value = std::getenv(name); return value != nullptr && *value != '\0'; };
    line.frameOptions.window = line.frameOptions.pacing != ax::RunLoop::Pacing::Headless && (set("DISPLAY") || set("WAYLAND_DISPLAY"));
    // The frame run's launch sets up the log file, as on the device.
    tidyWritableFolder(vdl::utils::getLibraryDirectory());
    const FrameRunResult result = runFrames(line.frameOptions);
    if (result.status != 0) {
        std::fprintf(stderr, "%s\n",
            (result.message.empty() ? "vandrel: the frame loop stopped after " + std::to_string(result.frames) + " of " +
                    std::to_string(line.frameOptions.frames) + " frames"
                                    : vdl::utils::oneLineText(result.message))
                .c_str());
        return result.status;
    }
    std::printf("vandrel: %u frames (%s), average frame time %.3f ms\n", result.frames,
        result.windowed ? "window" : line.frameOptions.pacing == ax::RunLoop::Pacing::Headless ? "headless" : "paced",
        result.averageFrameMilliseconds());
    return 0;
}
