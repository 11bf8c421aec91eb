#include "CommandLine.h"

#include "core/LaunchParameters.h"

#include <charconv>
#include <string_view>
#include <vector>

const char* const kUsage =
    "usage: vandrel [--help] [--version]\n"
    "       vandrel --startlocal scenarios/NAME [--all-computer casual|standard|hard[,...]] [--seed N] [--max-steps N]\n"
    "               [--aar-endpoint https://...]\n"
    "       vandrel [--frames N] [--headless | --paced] [--screen WxH@SCALE] [--safe-area TOP,LEFT,BOTTOM,RIGHT]\n"
    "               [--input LINE]... [--input-file PATH] [--screenshot PATH] [--render-check]\n"
    "  --startlocal NAME   play the scenario NAME (scenarios/NAME or a path under data/) headless to its end\n"
    "  --all-computer D    every side is played by the computer at difficulty D (casual, standard, hard or 0-2);\n"
    "                      D1,D2,... gives one difficulty per side in side order\n"
    "  --seed N            seed of the die and of the computer players (the same seed plays the same battle)\n"
    "  --max-steps N       stop a battle that has not ended after N simulation steps (exit status 3)\n"
    "  --aar-endpoint URL  post the compressed battle log there at exit (https only)\n"
    "  --challenge ID, --forcebuilder, --info-update   launcher parameters (no multiplayer service in this build)\n"
    "  --frames N, --headless, --paced, --screen, --safe-area, --input, --input-file, --screenshot, --render-check\n"
    "                      run the application's frame loop (the default without --startlocal)\n";

namespace {

bool readWhole(std::string_view text, uint64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool readDifficulty(std::string_view text, int32_t& difficulty)
{
    static const std::pair<const char*, int32_t> kNames[] = {
        {"casual", 0}, {"standard", 1}, {"hard", 2}, {"0", 0}, {"1", 1}, {"2", 2}};
    for (const auto& [name, value] : kNames) {
        if (text == name) {
            difficulty = value;
            return true;
        }
    }
    return false;
}

// "hard" (every side) or "hard,casual,..." (one per side).
bool readDifficulties(std::string_view text, BattleOptions& options)
{
    std::vector<int32_t> levels;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        int32_t level = 0;
        if (!readDifficulty(text.substr(start, comma == std::string_view::npos ? comma : comma - start), level))
            return false;
        levels.push_back(level);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    options.allComputerDifficulty = levels.front();
    options.sideLevels = levels.size() > 1 ? levels : std::vector<int32_t>{};
    return true;
}

} // namespace

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& message)
{
    core::LaunchParameters& launch = core::launchParameters();
    std::vector<const char*> frameArgs{argc > 0 ? argv[0] : "vandrel"};
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        commandLine += std::string(" ") + argv[i];
        const bool hasValue = i + 1 < argc;
        const auto bad = [&](const char* what) {
            message = "vandrel: " + std::string(arg) + " needs " + what + (hasValue ? ", not '" + std::string(argv[i + 1]) + "'" : "") +
                "\n" + kUsage;
            return false;
        };
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--startlocal") {
            if (!hasValue || std::string_view(argv[i + 1]).empty())
                return bad("a scenario name");
            launch.startLocal = argv[++i];
            line.battleOptions.scenario = launch.startLocal;
            line.battle = true;
        } else if (arg == "--seed") {
            uint64_t seed = 0;
            if (!hasValue || !readWhole(argv[i + 1], seed))
                return bad("a whole number");
            line.battleOptions.seed = seed;
            ++i;
        } else if (arg == "--all-computer") {
            if (!hasValue || !readDifficulties(argv[i + 1], line.battleOptions))
                return bad("casual, standard, hard or 0 to 2, or one of them per side separated by commas");
            ++i;
        } else if (arg == "--max-steps") {
            uint64_t steps = 0;
            if (!hasValue || !readWhole(argv[i + 1], steps) || steps == 0)
                return bad("a whole number above 0");
            line.battleOptions.maxSteps = steps;
            ++i;
        } else if (arg == "--aar-endpoint") {
            if (!hasValue)
                return bad("an https:// address");
            launch.aarEndpoint = argv[++i];
        } else if (arg == "--challenge") {
            if (!hasValue)
                return bad("a challenge identifier");
            launch.challenge = argv[++i];
        } else if (arg == "--forcebuilder") {
            launch.forceBuilder = true;
        } else if (arg == "--info-update") {
            launch.infoUpdate = true;
        } else {
            frameArgs.push_back(argv[i]);
            // The frame-run switches that take a value keep it.
            static const std::string_view kWithValue[] = {"--frames", "--screen", "--safe-area", "--input", "--input-file",
                "--screenshot"};
            for (const std::string_view name : kWithValue) {
                if (arg == name && hasValue) {
                    frameArgs.push_back(argv[++i]);
                    commandLine += std::string(" ") + argv[i];
                    break;
                }
            }
        }
    }
    launch.commandLine = commandLine;
    if (line.help || line.version)
        return true;
    if (!parseFrameRunOptions(static_cast<int>(frameArgs.size()), frameArgs.data(), line.frameOptions, message)) {
        if (message.find(kUsage) == std::string::npos)
            message += std::string("\n") + kUsage;
        return false;
    }
    return true;
}
