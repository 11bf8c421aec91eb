// Sleeping behaviour trees never change a battle: the seeded sample battles, played by the computer
// on every side with the sleep check on (every sleeping tree ticked all the same and watched), end
// at the same step with the same state as they always have, no sleeping tree was found acting, and
// with the trees left asleep the battle goes through the same states to the same end.
#include "core/session/Game.h"

#include "components/TurnCounterComponent.h"
#include "state/TurnCounter.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/SystemManager.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

systems::BehaviourTreeSystem* treeSystem(core::Game& game)
{
    for (size_t i = 0; i < game.systems().systemCount(); ++i) {
        if (auto* trees = dynamic_cast<systems::BehaviourTreeSystem*>(&game.systems().systemAt(i)))
            return trees;
    }
    return nullptr;
}

std::string hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

struct Played {
    uint64_t steps = 0;
    // The state hash after every 16th step: a battle that parts from another stays apart, and
    // hashing every step would cost more than the battle.
    std::vector<uint64_t> hashes;
    uint64_t finalHash = 0;
    uint64_t missedWakes = 0;
    uint64_t sleepersChecked = 0;
    uint64_t ticks = 0;
};

// The scenario played to its end by the computer on every side, as `vandrel --all-computer hard
// --seed N` plays it, with the sleep check on or off.
Played play(const char* name, uint64_t seed, bool sleepCheck)
{
    Played played;
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"));
    core::GameOptions options;
    options.settingsFolder = folder.path();
    options.logFilePath = folder.file("gamelog.json");
    options.seed = seed;
    core::Game game(options);
    game.config().setInt("game-speed", 1);
    game.players().toggleAITest(2);
    game.players().setSideLevels({2});
    systems::BehaviourTreeSystem* trees = treeSystem(game);
    EXPECT_NE(trees, nullptr);
    if (trees == nullptr)
        return played;
    trees->setSleepCheck(sleepCheck);
    const std::string scenario = std::string("data/data-packs/core/scenarios/standard/") + name + "/state.json";
    bool started = false;
    game.session().startGame(scenario, "", state::StartOptions(), [&](bool ok) { started = ok; });
    EXPECT_TRUE(started);
    game.afterStep = [&] {
        if (++played.steps % 16 == 0)
            played.hashes.push_back(game.stateHash());
    };
    auto over = [&] {
        const auto* counter = state::turnCounter(game.entities());
        return counter == nullptr || counter->stage == components::TurnCounterStage::Over;
    };
    while (started && !over() && played.steps < 20000)
        game.frame();
    played.finalHash = game.stateHash();
    played.missedWakes = trees->missedWakes();
    played.sleepersChecked = trees->sleepersChecked();
    played.ticks = trees->ticks();
    game.session().closeScenario();
    return played;
}

TEST(SleepingTreesTest, TheSeededSampleBattlesPlayAsWithEveryTreeTicked)
{
    struct Case {
        const char* scenario;
        uint64_t seed;
        uint64_t steps;
        const char* hash;
    } cases[] = {
        {"quatre-bras", 1, 6925, "65515117b5e13da0"},
        {"quatre-bras", 2, 6670, "26b1cf1f37819516"},
        {"ligny", 1, 6474, "4b0254718cc83e52"},
        {"ligny", 2, 8119, "feb0508e6bc10159"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " seed " + std::to_string(c.seed));
        const Played checked = play(c.scenario, c.seed, true);
        EXPECT_EQ(checked.steps, c.steps);
        EXPECT_EQ(hex(checked.finalHash), c.hash);
        EXPECT_EQ(checked.missedWakes, 0u);
        EXPECT_GT(checked.sleepersChecked * 2, checked.ticks) << "most ticks are of trees at rest";
        const Played sleeping = play(c.scenario, c.seed, false);
        EXPECT_TRUE(sleeping.hashes == checked.hashes) << "the same states on the way";
        EXPECT_EQ(sleeping.steps, checked.steps);
        EXPECT_EQ(sleeping.finalHash, checked.finalHash);
        EXPECT_LT(sleeping.ticks * 5, checked.ticks) << "sleeping trees are not ticked";
    }
}

} // namespace
