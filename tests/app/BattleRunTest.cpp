/*
 * Checks the battle runner from its command line to its results. Command lines are parsed into
 * battle options, scenario names are resolved to state files, and whole battles are then played by
 * the computer and judged by the result's status, state hashes, orders and written summary. Status
 * 0 is a battle that ended, 2 a refused request and 3 a battle stopped by its step limit. Parsing
 * also writes to launch parameters shared by the whole process, so the parsing tests reset them
 * before each case and again at the end. The longer tests lean on determinism: equal options and
 * seed must give equal hashes.
 */
#include "BattleRun.h"
#include "CommandLine.h"

#include "core/LaunchParameters.h"
#include "state/SaveFiles.h"
#include "support/FullDisk.h"
#include "support/TempFolder.h"
#include "utils/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(CommandLineTest, ReadsTheBattleSwitchesAndRefusesBadOnes)
{
    // Only the row with --startlocal counts as a battle; the other accepted rows parse but leave
    // that flag false. The refused rows cover a switch with its value missing or empty, a negative
    // number, trailing letters after a number, an unknown level, a step limit of zero and an
    // unknown switch.
    struct Case {
        std::vector<const char*> args;
        bool ok;
        bool battle;
    } cases[] = {
        {{"vandrel"}, true, false},
        {{"vandrel", "--help"}, true, false},
        {{"vandrel", "--version"}, true, false},
        {{"vandrel", "--frames", "7", "--headless"}, true, false},
        {{"vandrel", "--startlocal", "scenarios/ligny", "--all-computer", "hard", "--seed", "42", "--max-steps", "9"}, true, true},
        {{"vandrel", "--startlocal"}, false, false},
        {{"vandrel", "--startlocal", ""}, false, false},
        {{"vandrel", "--seed", "-1"}, false, false},
        {{"vandrel", "--seed", "12x"}, false, false},
        {{"vandrel", "--all-computer", "brutal"}, false, false},
        {{"vandrel", "--max-steps", "0"}, false, false},
        {{"vandrel", "--fast"}, false, false},
    };
    for (const Case& c : cases) {
        // The parameters outlive a parse, so without this reset a scenario name set by one row
        // would still be there for the next.
        core::launchParameters() = core::LaunchParameters();
        CommandLine line;
        std::string message;
        const bool ok = parseCommandLine(static_cast<int>(c.args.size()), c.args.data(), line, message);
        EXPECT_EQ(ok, c.ok) << c.args.back();
        // A refused line is checked for its message alone, since its parsed fields have no
        // expected values.
        if (!ok) {
            EXPECT_NE(message.find("usage: vandrel"), std::string::npos) << "a bad switch shows the usage";
            continue;
        }
        EXPECT_EQ(line.battle, c.battle) << c.args.back();
        // One row alone is a battle, so the literals below are that row's own switches: "hard"
        // becomes level 2, the seed is 42 and the limit is 9.
        if (c.battle) {
            EXPECT_EQ(core::launchStartLocal(), "scenarios/ligny");
            EXPECT_EQ(line.battleOptions.allComputerDifficulty, 2);
            EXPECT_EQ(line.battleOptions.seed, std::optional<uint64_t>(42));
            EXPECT_EQ(line.battleOptions.maxSteps, 9u);
        }
    }
    // Leaves the shared parameters at their defaults for whichever test runs next in this process.
    core::launchParameters() = core::LaunchParameters();
}

TEST(CommandLineTest, TakesOnlyHttpsAddressesWithAHostAsTheReportEndpoint)
{
    // An address passes with or without a path, and with a port and a query. It fails on another
    // scheme, on no scheme, on an empty host (nothing or a slash straight after the two slashes),
    // on a space inside the host and on empty text.
    struct Case {
        const char* text;
        bool https;
    } cases[] = {
        {"https://aar.example.org/api/", true}, {"https://aar.example.org/api", true}, {"https://aar.example.org", true},
        {"https://aar.example.org:8443/x?y=1", true}, {"http://aar.example.org/api/", false}, {"https://", false},
        {"https:///api", false}, {"https://exa mple.org/", false}, {"ftp://example.org/", false}, {"aar.example.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isHttpsAddress(c.text), c.https) << c.text;
}

TEST(CommandLineTest, AllComputerTakesOneLevelOrOnePerSide)
{
    // The expected level for all is the first one in the list, and the per-side list stays empty
    // when a single level is given. So "hard,casual" gives 2 and {2, 0}, "0,1,2" gives 0 and {0,
    // 1, 2}, while "standard" gives 1 and {}. Empty entries at the start, middle or end of a list
    // are refused, as is a semicolon.
    struct Case {
        const char* value;
        bool ok;
        int32_t all;
        std::vector<int32_t> perSide;
    } cases[] = {
        {"standard", true, 1, {}},
        {"hard,casual", true, 2, {2, 0}},
        {"0,1,2", true, 0, {0, 1, 2}},
        {"hard,", false, -1, {}},
        {",hard", false, -1, {}},
        {"hard,,casual", false, -1, {}},
        {"hard;casual", false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        core::launchParameters() = core::LaunchParameters();
        const char* args[] = {"vandrel", "--startlocal", "scenarios/ligny", "--all-computer", c.value};
        CommandLine line;
        std::string message;
        ASSERT_EQ(parseCommandLine(5, args, line, message), c.ok) << message;
        // Refused rows stop here, so the -1 and empty list they carry are placeholders that are
        // not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(line.battleOptions.allComputerDifficulty, c.all);
        EXPECT_EQ(line.battleOptions.sideLevels, c.perSide);
    }
    core::launchParameters() = core::LaunchParameters();
}

// For comparing computer versions only: which sides play the earlier way, one for all or one per side.
TEST(CommandLineTest, ComputerVersionTakesOneVersionOrOnePerSide)
{
    // Each entry becomes one flag, true for "earlier" and false for "current", in the order
    // written. Unlike the level switch, a single version still fills a list, of one entry. Names
    // are matched by exact case, so "Earlier" is refused.
    struct Case {
        const char* value;
        bool ok;
        std::vector<bool> earlier;
    } cases[] = {
        {"earlier", true, {true}},
        {"current", true, {false}},
        {"current,earlier", true, {false, true}},
        {"earlier,earlier,current", true, {true, true, false}},
        {"old", false, {}},
        {"earlier,", false, {}},
        {",current", false, {}},
        {"Earlier", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        core::launchParameters() = core::LaunchParameters();
        const char* args[] = {"vandrel", "--startlocal", "scenarios/ligny", "--computer-version", c.value};
        CommandLine line;
        std::string message;
        ASSERT_EQ(parseCommandLine(5, args, line, message), c.ok) << message;
        if (c.ok)
            EXPECT_EQ(line.battleOptions.earlierApproach, c.earlier);
    }
    core::launchParameters() = core::LaunchParameters();
    // Without --startlocal the switch is refused: it applies only to a battle.
    const char* frames[] = {"vandrel", "--frames", "3", "--computer-version", "earlier"};
    // A new CommandLine is used so that nothing parsed in the loop above can affect this refusal.
    CommandLine line;
    std::string message;
    EXPECT_FALSE(parseCommandLine(5, frames, line, message));
    core::launchParameters() = core::LaunchParameters();
}

TEST(BattleRunTest, FindsTheSampleScenariosAndNothingOutsideData)
{
    // A short name, with or without the "scenarios/" prefix, is found in the standard folder, and
    // a full path under data comes back unchanged.
    EXPECT_EQ(resolveScenario("scenarios/quatre-bras"), "data/data-packs/core/scenarios/standard/quatre-bras/state.json");
    EXPECT_EQ(resolveScenario("ligny"), "data/data-packs/core/scenarios/standard/ligny/state.json");
    EXPECT_EQ(resolveScenario("data/data-packs/core/scenarios/standard/ligny/state.json"),
        "data/data-packs/core/scenarios/standard/ligny/state.json");
    // A refusal is an empty string. Climbing out of the folder, an absolute path, an unknown name
    // and an empty name all end the same way.
    EXPECT_EQ(resolveScenario("../data/mod.json"), "");
    EXPECT_EQ(resolveScenario("/etc/passwd"), "");
    EXPECT_EQ(resolveScenario("scenarios/none"), "");
    EXPECT_EQ(resolveScenario(""), "");
}

// The same seed plays the same battle: the state hash agrees after every step.
TEST(BattleRunTest, ASeededBattleReplaysStepForStep)
{
    BattleOptions options;
    options.scenario = "scenarios/quatre-bras";
    options.seed = 7;
    options.allComputerDifficulty = 2;
    options.maxSteps = 240;
    std::vector<uint64_t> first;
    std::vector<uint64_t> second;
    // The callback hears the state hash after each simulation step. Keeping the whole sequence
    // means a mismatch shows the first step where the two runs part, which the final hash alone
    // could not tell.
    const BattleResult a = runBattle(options, [&](uint64_t, uint64_t hash) { first.push_back(hash); });
    const BattleResult b = runBattle(options, [&](uint64_t, uint64_t hash) { second.push_back(hash); });
    ASSERT_GE(first.size(), 240u) << "a frame may run several steps, so the limit can be passed by a few";
    // Without this, two runs that both failed to report some steps could still agree with each
    // other.
    EXPECT_EQ(first.size(), a.steps) << "every step was heard";
    EXPECT_EQ(first, second);
    EXPECT_EQ(a.stateHash, b.stateHash);
    EXPECT_EQ(a.ordersBySide, b.ordersBySide);
    EXPECT_EQ(a.status, 3) << "a battle cut short by the step limit says so";
    EXPECT_NE(a.message.find("did not end within 240 simulation steps"), std::string::npos);
    EXPECT_FALSE(a.battleLogPath.empty());
}

// On a full library folder the battle still plays, the settings stay as they were, no battle log
// file is left (empty or not) and the summary says there is none.
TEST(BattleRunTest, AFullLibraryFolderLeavesNoBattleLogAndTheSummarySaysSo)
{
    // Lists the library folder's files whose names begin with "gamelog-"; rfind with position 0
    // can match only at the start of the name.
    const auto battleLogs = [] {
        std::vector<std::string> names;
        for (const auto& entry : vdl::utils::listDirectory(vdl::utils::getLibraryDirectory()))
            if (entry.name.rfind("gamelog-", 0) == 0)
                names.push_back(entry.name);
        return names;
    };
    BattleOptions options{.scenario = "scenarios/quatre-bras", .seed = 3, .allComputerDifficulty = 2, .maxSteps = 60};
    ASSERT_EQ(runBattle(options).status, 3) << "a first run leaves the settings and logs to compare with";
    const std::string settings = vdl::test::TempFolder::read(vdl::utils::getLibraryDirectory() + "config.json");
    const std::vector<std::string> before = battleLogs();

    BattleResult result;
    {
        // The full disk lasts only for this block, so the folder is listed and read again after it
        // is gone.
        vdl::test::FullDisk full;
        result = runBattle(options);
    }
    EXPECT_EQ(result.status, 3) << result.message;
    EXPECT_EQ(result.battleLogPath, "");
    // The search text includes the line breaks on both sides, so it has to be a whole line of the
    // summary.
    EXPECT_NE(describeBattle(result).find("\nbattle log: none (no battle log this run)\n"), std::string::npos)
        << describeBattle(result);
    // Compares names, so even an empty log file left behind by the failed write would be noticed.
    EXPECT_EQ(battleLogs(), before);
    EXPECT_EQ(vdl::test::TempFolder::read(vdl::utils::getLibraryDirectory() + "config.json"), settings);
}

// Every side plays at the level asked, the scenario's own computer side included, and the summary
// names each side's level and its orders by kind; a list of levels must match the sides.
TEST(BattleRunTest, EverySidePlaysAtTheLevelAsked)
{
    // Levels are keyed by side number. In the second row the common level is 2 but the list is {2,
    // 0}, so side 1 plays at 2 and side 2 at 0: the list takes precedence over the common level.
    struct Case {
        int32_t all;
        std::vector<int32_t> perSide;
        std::map<uint32_t, int32_t> levels;
        const char* summary;
    } cases[] = {
        {0, {}, {{1, 0}, {2, 0}}, "computer levels: Britain casual; France casual\n"},
        {2, {2, 0}, {{1, 2}, {2, 0}}, "computer levels: Britain hard; France casual\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        BattleOptions options;
        options.scenario = "scenarios/quatre-bras";
        options.seed = 2;
        options.allComputerDifficulty = c.all;
        options.sideLevels = c.perSide;
        options.maxSteps = 60;
        const BattleResult result = runBattle(options);
        EXPECT_EQ(result.computerLevels, c.levels);
        const std::string summary = describeBattle(result);
        EXPECT_NE(summary.find(c.summary), std::string::npos) << summary;
        EXPECT_NE(summary.find("orders by kind: Britain "), std::string::npos) << summary;
        // The kinds are added over both sides and set against the orders issued, so an order
        // counted under two kinds, or under none, makes the sums differ.
        uint32_t counted = 0;
        for (const auto& [side, kinds] : result.ordersByKind)
            counted += kinds.moves + kinds.rangedAttacks + kinds.melees + kinds.charges + kinds.other;
        uint32_t issued = 0;
        for (const auto& [side, count] : result.ordersBySide)
            issued += count;
        EXPECT_EQ(counted, issued) << "every order has one kind";
    }
    // Three levels for a scenario of two sides are refused when the battle is run, because the
    // number of sides is known only from the scenario.
    BattleOptions options;
    options.scenario = "scenarios/quatre-bras";
    options.allComputerDifficulty = 2;
    options.sideLevels = {2, 1, 0};
    const BattleResult refused = runBattle(options);
    EXPECT_EQ(refused.status, 2) << "a refused command line";
    EXPECT_NE(refused.message.find("3 levels, but the scenario has 2 sides"), std::string::npos) << refused.message;
}

// The figures are written from whatever the result holds: a side with thinking times but no name
// is named by its number.
TEST(BattleRunTest, TheThinkingFiguresNameEverySideTheyHold)
{
    BattleResult result;
    result.sideNames = {{1, "Britain"}};
    // Side 7 has times but no entry in the names above, so its number stands in the text. Each
    // pair is the mean and the worst time in milliseconds, and a whole value such as 4.0 is
    // written as "4".
    result.thinking = {{1, {2.5, 4.0}}, {7, {1.5, 3.0}}};
    const std::string summary = describeBattle(result);
    EXPECT_NE(summary.find("computer thinking per side-turn: Britain mean 2.5 ms, worst 4 ms; 7 mean 1.5 ms, worst 3 ms;\n"),
        std::string::npos)
        << summary;
}

// Every sample scenario, played by the computer on both sides, ends by its own victory conditions:
// orders were given on both sides, and the battle log was written.
TEST(BattleRunTest, EverySampleBattleReachesItsEnd)
{
    for (const char* scenario : {"scenarios/quatre-bras", "scenarios/ligny"}) {
        BattleOptions options;
        options.scenario = scenario;
        options.seed = 3;
        options.allComputerDifficulty = 2;
        // A ceiling for a battle that never ends: reaching it gives status 3, so the check for 0
        // below fails instead of the test running on.
        options.maxSteps = 40000;
        const BattleResult result = runBattle(options);
        EXPECT_EQ(result.status, 0) << scenario << ": " << result.message;
        EXPECT_FALSE(result.outcome.empty()) << scenario;
        EXPECT_FALSE(result.reason.empty()) << scenario << ": the scenario says why it ended";
        EXPECT_GE(result.gameTurns, 1) << scenario;
        ASSERT_EQ(result.ordersBySide.size(), 2u) << scenario;
        // Each side gives an end-turn order every game turn, so a count equal to the turns could
        // mean a side that did nothing else. With 12 turns, 12 orders fail and 13 pass.
        for (const auto& [side, count] : result.ordersBySide)
            EXPECT_GT(count, result.gameTurns) << scenario << ": side " << side << " gave more than its end-turn orders";
        EXPECT_EQ(result.thinking.size(), 2u) << scenario << ": both computer players thought";
        EXPECT_FALSE(result.battleLogPath.empty()) << scenario;
        EXPECT_FALSE(state::savedGameExists("autosave.json")) << scenario << ": an ended battle leaves nothing to resume";
    }
}

// A battle saved and loaded again at several moments plays on as the uninterrupted one: each save
// loads back to the very state it was written from, and the battle ends at the same step with the
// same state and the same orders. The computer players' memory and wake-ups travel in the save.
TEST(BattleRunTest, SavesAndLoadsMidBattleDoNotChangeTheBattle)
{
    struct Case {
        const char* scenario;
        uint64_t seed;
        int32_t difficulty;
        bool overRunningGame; // the save replaces the running game's state, keeping its map and players
    } cases[] = {
        {"scenarios/quatre-bras", 11, 1, false},
        {"scenarios/ligny", 4, 2, false},
        {"scenarios/quatre-bras", 5, 2, true},
    };
    for (const Case& c : cases) {
        BattleOptions options;
        options.scenario = c.scenario;
        options.seed = c.seed;
        options.allComputerDifficulty = c.difficulty;
        options.maxSteps = 40000;
        // The uninterrupted run comes first, before any save is asked for, because its length
        // decides where the second run saves.
        const BattleResult straight = runBattle(options);
        ASSERT_EQ(straight.status, 0) << c.scenario << ": " << straight.message;
        options.saveName = "mid-battle.json";
        options.loadOverRunningGame = c.overRunningGame;
        // Saves fall at one to four fifths of the battle, rounded down by the integer division. A
        // battle of 1003 steps is saved at steps 200, 401, 601 and 802, all before its end.
        for (uint64_t fifth = 1; fifth <= 4; ++fifth)
            options.saveAtSteps.push_back(straight.steps * fifth / 5);
        const BattleResult interrupted = runBattle(options);
        EXPECT_EQ(interrupted.status, 0) << c.scenario << ": " << interrupted.message;
        ASSERT_EQ(interrupted.savedAtSteps.size(), 4u) << c.scenario << ": every save was written";
        // The two lists hold one hash for each save, so a difference shows which of the four lost
        // something.
        EXPECT_EQ(interrupted.hashAfterLoad, interrupted.hashAtSave) << c.scenario << ": a save holds the whole state";
        EXPECT_EQ(interrupted.steps, straight.steps) << c.scenario;
        EXPECT_EQ(interrupted.stateHash, straight.stateHash) << c.scenario;
        EXPECT_EQ(interrupted.outcome, straight.outcome) << c.scenario;
        EXPECT_EQ(interrupted.ordersBySide, straight.ordersBySide) << c.scenario;
    }
}

// The autosave a battle leaves loads with the working folder elsewhere and plays on to the same end
// as the battle played through.
TEST(BattleRunTest, TheAutosaveLoadsFromAnyWorkingFolderAndPlaysToTheSameEnd)
{
    BattleOptions options{.scenario = "scenarios/quatre-bras", .seed = 9, .allComputerDifficulty = 2, .maxSteps = 40000};
    const BattleResult straight = runBattle(options);
    ASSERT_EQ(straight.status, 0) << straight.message;
    // Cut short halfway, the battle leaves the autosave of its last game turn.
    options.maxSteps = straight.steps / 2;
    // Status 3 confirms that the battle was really cut short; one that had ended would leave no
    // autosave to load.
    ASSERT_EQ(runBattle(options).status, 3);
    ASSERT_TRUE(state::savedGameExists("autosave.json"));

    vdl::test::TempFolder elsewhere;
    // With a null buffer getcwd allocates the string itself, which is why it is released with free
    // below.
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
    // The limit was halved for the cut run and has to be raised again, or the resumed battle could
    // stop before its end.
    options.maxSteps = 40000;
    options.loadName = "autosave.json";
    const BattleResult resumed = runBattle(options);
    // The working folder belongs to the whole process, so it is put back before the results are
    // checked and before the temporary folder is removed.
    EXPECT_EQ(::chdir(previous), 0);
    std::free(previous);
    EXPECT_EQ(resumed.status, 0) << resumed.message;
    EXPECT_EQ(resumed.outcome, straight.outcome);
    EXPECT_EQ(resumed.gameTurns, straight.gameTurns);
    // The resumed run starts from the autosave's turn and not from step 0, so the comparison rests
    // on the final state, outcome and game turns rather than on the number of steps.
    EXPECT_EQ(resumed.stateHash, straight.stateHash);
    EXPECT_FALSE(state::savedGameExists("autosave.json")) << "the resumed battle ended: nothing is left to resume";
}

} // namespace
