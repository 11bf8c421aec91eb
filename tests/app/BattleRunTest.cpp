#include "BattleRun.h"
#include "CommandLine.h"

#include "core/LaunchParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineTest, ReadsTheBattleSwitchesAndRefusesBadOnes)
{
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
        core::launchParameters() = core::LaunchParameters();
        CommandLine line;
        std::string message;
        const bool ok = parseCommandLine(static_cast<int>(c.args.size()), c.args.data(), line, message);
        EXPECT_EQ(ok, c.ok) << c.args.back();
        if (!ok) {
            EXPECT_NE(message.find("usage: vandrel"), std::string::npos) << "a bad switch shows the usage";
            continue;
        }
        EXPECT_EQ(line.battle, c.battle) << c.args.back();
        if (c.battle) {
            EXPECT_EQ(core::launchStartLocal(), "scenarios/ligny");
            EXPECT_EQ(line.battleOptions.allComputerDifficulty, 2);
            EXPECT_EQ(line.battleOptions.seed, std::optional<uint64_t>(42));
            EXPECT_EQ(line.battleOptions.maxSteps, 9u);
        }
    }
    core::launchParameters() = core::LaunchParameters();
}

TEST(BattleRunTest, FindsTheSampleScenariosAndNothingOutsideData)
{
    EXPECT_EQ(resolveScenario("scenarios/quatre-bras"), "data/data-packs/core/scenarios/standard/quatre-bras/state.json");
    EXPECT_EQ(resolveScenario("ligny"), "data/data-packs/core/scenarios/standard/ligny/state.json");
    EXPECT_EQ(resolveScenario("data/data-packs/core/scenarios/standard/ligny/state.json"),
        "data/data-packs/core/scenarios/standard/ligny/state.json");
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
    const BattleResult a = runBattle(options, [&](uint64_t, uint64_t hash) { first.push_back(hash); });
    const BattleResult b = runBattle(options, [&](uint64_t, uint64_t hash) { second.push_back(hash); });
    ASSERT_EQ(first.size(), 240u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(a.stateHash, b.stateHash);
    EXPECT_EQ(a.ordersBySide, b.ordersBySide);
    EXPECT_EQ(a.status, 3) << "a battle cut short by the step limit says so";
    EXPECT_NE(a.message.find("did not end within 240 simulation steps"), std::string::npos);
    EXPECT_FALSE(a.battleLogPath.empty());
}

// Saving mid-battle and loading the save changes nothing of what follows.
TEST(BattleRunTest, ASaveAndLoadMidBattleFinishesTheSame)
{
    BattleOptions options;
    options.scenario = "scenarios/quatre-bras";
    options.seed = 11;
    options.allComputerDifficulty = 1;
    options.maxSteps = 200;
    const BattleResult straight = runBattle(options);
    options.saveAtStepName = "mid-battle.json";
    options.saveAtStep = 100;
    const BattleResult interrupted = runBattle(options);
    EXPECT_EQ(interrupted.status, straight.status) << interrupted.message;
    EXPECT_EQ(interrupted.steps, straight.steps);
    EXPECT_EQ(interrupted.stateHash, straight.stateHash);
    EXPECT_EQ(interrupted.gameTurns, straight.gameTurns);
    EXPECT_EQ(interrupted.outcome, straight.outcome);
}

} // namespace
