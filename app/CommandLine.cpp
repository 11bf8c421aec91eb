/*
 * Turns the arguments into a CommandLine and the process-wide launch parameters, or into a refusal
 * that ends with the usage. One pass over argv reads the switches known here, with small readers
 * that return false on a bad value, and sets everything else aside for parseFrameRunOptions. The
 * pass also records which switches were given, because the mode may be settled only by a later
 * argument. Afterwards that record is checked against the mode: mod check, battle or frame loop.
 * Picture settings are parsed as frame options and copied to the battle at the end.
 */
#include "CommandLine.h"

#include "core/LaunchParameters.h"
#include "replay/LogUploader.h"
#include "utils/Log.h"

#include "wrappers/CurlFunctions.h"

#include <charconv>
#include <set>
#include <string_view>
#include <vector>

// Each refusal from parseCommandLine ends with this text, so a new switch needs its line here too.
const char* const kUsage =
    "usage: vandrel [--help] [--version]\n"
    "       vandrel --check-mod [--verbose | --log-level LEVEL]\n"
    "       vandrel --startlocal scenarios/NAME [--all-computer casual|standard|hard[,...]] [--seed N] [--max-steps N]\n"
    "               [--aar-endpoint https://...] [--screenshot PATH [--screen WxH@SCALE]] [--verbose | --log-level LEVEL]\n"
    "       vandrel [--frames N] [--headless | --paced] [--screen WxH@SCALE] [--safe-area TOP,LEFT,BOTTOM,RIGHT]\n"
    "               [--input LINE]... [--input-file PATH] [--screenshot PATH] [--render-check] [--window-size WxH]\n"
    "               [--verbose | --log-level LEVEL]\n"
    "  --startlocal NAME   play the scenario NAME (scenarios/NAME or a path under data/) headless to its end\n"
    "  --all-computer D    every side is played by the computer at difficulty D (casual, standard, hard or 0-2);\n"
    "                      D1,D2,... gives one difficulty per side in side order\n"
    "  --seed N            seed of the die and of the computer players (the same seed plays the same battle)\n"
    "  --max-steps N       stop a battle that has not ended after N simulation steps (exit status 3)\n"
    "  --computer-version V  for comparing computer versions only: current (the default) or earlier, the way\n"
    "                      the computer brought its units towards the enemy before; V1,V2,... one per side in side order\n"
    "  --aar-endpoint URL  post the compressed battle log there at exit (https only)\n"
    "  --screenshot PATH   write the view as a PNG after the last frame, or when the battle ends or stops\n"
    "  --verbose           show the game's log from info on standard error (warnings and errors otherwise)\n"
    "  --log-level LEVEL   the same from LEVEL: trace, debug, info, warning, error or fatal\n"
    "  --service-address URL  the multiplayer web service (https only); without it no connection is made\n"
    "  --check-mod         read the mod as a modder ships it: data/mod.json, every blueprint and every scenario;\n"
    "                      each warning (an unknown key among them) goes to standard error, the count to standard\n"
    "                      output, and any warning or file that does not load makes the exit status 1\n"
    "  --challenge ID, --forcebuilder, --info-update   launcher parameters\n"
    "  --frames N, --headless, --paced, --screen, --safe-area, --input, --input-file, --render-check\n"
    "                      run the application's frame loop (the default without --startlocal)\n"
    "  --window-size WxH   with DISPLAY or WAYLAND_DISPLAY set and without --headless the frames show in a window\n"
    "                      of that size (default 1024x768), until it is closed unless --frames is given\n"
    "exit status: 0 the battle ended (or the frames ran); 1 the mod or the scenario does not load (one line names\n"
    "  the file and the reason), or --check-mod found a warning; 2 the command line is refused, whenever that is\n"
    "  found out (the reason, then this usage); 3 the battle had not ended after --max-steps steps, or its script\n"
    "  loads the state it loaded before; 4 the scenario's own script closed the battle before its end\n";

namespace command_line {

// The number has to fill the whole text: "12" gives 12, while "12x", "+5", "-1", " 5", an empty
// text and anything above 18446744073709551615 are refused. Use `value` only after true, since
// "12x" still stores 12 before the check on `end` fails.
bool readWhole(std::string_view text, uint64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Names match exactly, case included; "hard" and "2" both give 2. On false `difficulty` keeps its
// value.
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

// The names come from the logger itself, so they cannot drift from it. The loop relies on the
// levels being consecutive numbers from trace to fatal.
bool readLogLevel(std::string_view text, unsigned& level)
{
    for (unsigned candidate = LOGGER_TRACE; candidate <= LOGGER_FATAL; ++candidate) {
        if (text == logger_levelName(candidate)) {
            level = candidate;
            return true;
        }
    }
    return false;
}

// The switches only a battle reads, and those only the frame loop reads (--screenshot serves both;
// --screen sizes a battle's picture).
constexpr std::string_view kBattleOnly[] = {"--all-computer", "--seed", "--max-steps", "--computer-version"};
// A switch in neither list raises no complaint from the mode check, as with --challenge, so a new
// one that only one mode reads has to be entered here.
constexpr std::string_view kFramesOnly[] = {"--frames", "--headless", "--paced", "--safe-area", "--input",
    "--input-file", "--render-check", "--window-size"};

// "hard" (every side) or "hard,casual,..." (one per side).
bool readDifficulties(std::string_view text, BattleOptions& options)
{
    std::vector<int32_t> levels;
    // For "hard,casual" the first comma is at 4, so the pieces are substr(0, 4) and, from start 5,
    // the rest, where npos as the length means to the end. An empty piece, as in "hard," or an
    // empty text, is refused, so `levels` is never empty after the loop.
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
    // Options are written only once every piece has been read. "hard,casual" gives 2 and the list
    // {2, 0}; "hard" gives 2 and an empty list, which also clears the list of an earlier
    // --all-computer.
    options.allComputerDifficulty = levels.front();
    options.sideLevels = levels.size() > 1 ? levels : std::vector<int32_t>{};
    return true;
}

// "earlier" (every side) or "current,earlier,..." (one per side).
bool readComputerVersions(std::string_view text, BattleOptions& options)
{
    std::vector<bool> earlier;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        const std::string_view version = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (version != "current" && version != "earlier")
            return false;
        earlier.push_back(version == "earlier");
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Unlike the difficulties, a single entry stays a list of one: "earlier" gives {true},
    // "current,earlier" gives {false, true}.
    options.earlierApproach = earlier;
    return true;
}

} // namespace command_line

// Without libcurl every address is refused, however well formed, because nothing else here can
// parse it.
bool isHttpsAddress(const std::string& text)
{
    // libcurl reads the address as it will reach it.
    if (wrappers::CurlFunctions::get() == nullptr)
        return false;
    CURLU* url = wrappers::libcurl().curl_url();
    if (url == nullptr)
        return false;
    // With no flags set, libcurl reports a text without a scheme as an error instead of guessing
    // one.
    bool ok = wrappers::libcurl().curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    // The order of the && chain matters: each string is read only after the call that fills it has
    // succeeded.
    ok = ok && wrappers::libcurl().curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && std::string_view(scheme) == "https" &&
        wrappers::libcurl().curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0';
    // Both strings are copies the caller has to free. curl_free ignores null, so a string that was
    // never fetched needs no check.
    wrappers::libcurl().curl_free(scheme);
    wrappers::libcurl().curl_free(host);
    wrappers::libcurl().curl_url_cleanup(url);
    return ok && replay::isAcceptableEndpoint(text);
}

// Values are stored as they are read, so after false `line` and the launch parameters may hold
// those of earlier switches. A repeated switch overrides itself: --seed 1 --seed 2 leaves 2.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& message)
{
    using namespace command_line;
    core::LaunchParameters& launch = core::launchParameters();
    // parseFrameRunOptions takes an argv of its own, so the list starts with a program name even
    // when argc is 0.
    std::vector<const char*> frameArgs{argc > 0 ? argv[0] : "vandrel"};
    std::set<std::string_view> given;
    std::string commandLine;
    const auto refuse = [&](const std::string& text) {
        message = "vandrel: " + text + "\n" + kUsage;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        commandLine += std::string(" ") + argv[i];
        // This says only that another argument follows. In "--seed --verbose" the second is tried
        // as the number and named in the refusal.
        const bool hasValue = i + 1 < argc;
        given.insert(arg);
        // Reads argv[i + 1], so a branch has to call it before advancing `i` past the value.
        const auto bad = [&](const char* what) {
            return refuse(std::string(arg) + " needs " + what + (hasValue ? ", not '" + std::string(argv[i + 1]) + "'" : ""));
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
        } else if (arg == "--computer-version") {
            if (!hasValue || !readComputerVersions(argv[i + 1], line.battleOptions))
                return bad("current or earlier, or one of them per side separated by commas");
            ++i;
        } else if (arg == "--max-steps") {
            uint64_t steps = 0;
            if (!hasValue || !readWhole(argv[i + 1], steps) || steps == 0)
                return bad("a whole number above 0");
            line.battleOptions.maxSteps = steps;
            ++i;
        } else if (arg == "--aar-endpoint") {
            if (!hasValue || !isHttpsAddress(argv[i + 1]))
                return bad("an https:// address with a host");
            launch.aarEndpoint = argv[++i];
        } else if (arg == "--service-address") {
            if (!hasValue || !isHttpsAddress(argv[i + 1]))
                return bad("an https:// address with a host");
            launch.serviceAddress = argv[++i];
        } else if (arg == "--challenge") {
            if (!hasValue)
                return bad("a challenge identifier");
            launch.challenge = argv[++i];
        } else if (arg == "--forcebuilder") {
            launch.forceBuilder = true;
        } else if (arg == "--info-update") {
            launch.infoUpdate = true;
        } else if (arg == "--check-mod") {
            line.checkMod = true;
        } else if (arg == "--verbose") {
            // Shares its field with --log-level, so whichever comes later wins.
            line.consoleLogLevel = LOGGER_INFO;
        } else if (arg == "--log-level") {
            if (!hasValue || !readLogLevel(argv[i + 1], line.consoleLogLevel))
                return bad("trace, debug, info, warning, error or fatal");
            ++i;
        } else {
            // Unknown arguments land here too, which leaves judging them to parseFrameRunOptions.
            frameArgs.push_back(argv[i]);
            // The frame-run switches that take a value keep it; the frame run says when it is missing.
            static const std::string_view kWithValue[] = {"--frames", "--screen", "--safe-area", "--input", "--input-file",
                "--screenshot", "--window-size"};
            // The value is taken along with its switch; otherwise the next round would read it as
            // an argument, and one spelled like a switch would act as that switch. A new frame
            // switch with a value has to join kWithValue.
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
    // Help and version skip the mode checks, but not the pass above: "--help --seed x" is still
    // refused.
    if (line.help || line.version)
        return true;
    if (line.checkMod) {
        // The set is sorted, so the switch named is the first alphabetically, not the first typed.
        for (const std::string_view name : given)
            if (name != "--check-mod" && name != "--verbose" && name != "--log-level")
                return refuse("--check-mod checks the whole mod and takes no other switch than --verbose or --log-level, not " +
                    std::string(name));
        return true;
    }
    // Runs for a battle too, since --screenshot and --screen are read there. Its message may
    // already start with "vandrel: ", nine characters, which are cut because `refuse` puts them in
    // front again.
    if (!parseFrameRunOptions(static_cast<int>(frameArgs.size()), frameArgs.data(), line.frameOptions, message))
        return refuse(message.compare(0, 9, "vandrel: ") == 0 ? message.substr(9) : message);
    // A switch the chosen mode would not read is a mistake worth saying, not a silent no-op.
    const auto refuseIgnored = [&](std::string_view name) {
        return refuse(std::string(name) +
            (line.battle ? " applies to the frame loop, not to a battle (--startlocal)" : " applies only to a battle (--startlocal NAME)"));
    };
    if (line.battle) {
        for (const std::string_view name : kFramesOnly)
            if (given.count(name) != 0)
                return refuseIgnored(name);
        if (given.count("--screen") != 0 && line.frameOptions.screenshotPath.empty())
            return refuse("--screen in a battle sizes its --screenshot, and none was asked for");
    } else {
        for (const std::string_view name : kBattleOnly)
            if (given.count(name) != 0)
                return refuseIgnored(name);
    }
    line.battleOptions.screenshotPath = line.frameOptions.screenshotPath;
    line.battleOptions.screen = line.frameOptions.screen;
    return true;
}
