// Sleeping behaviour trees never change a battle: the seeded sample battles, played by the computer
// on every side with the sleep check on (every sleeping tree ticked all the same and watched), end
// at the same step with the same state as they always have, and no sleeping tree was found acting.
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

TEST(SleepingTreesTest, TheSeededSampleBattlesPlayAsEveryTreeTickedAndNoSleeperActs)
{
    struct Case {
        const char* scenario;
        uint64_t seed;
        uint64_t steps;
        const char* hash;
    } cases[] = {
        {"quatre-bras", 1, 9133, "0e4003a4e9be1b13"},
        {"quatre-bras", 2, 7830, "4a28464620e74c40"},
        {"ligny", 1, 8971, "94091af71d2143cc"},
        {"ligny", 2, 7361, "d7bbb9beb6299843"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " seed " + std::to_string(c.seed));
        vdl::test::TempFolder folder;
        vdl::test::ScopedEnvironment documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"));
        core::GameOptions options;
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        options.seed = c.seed;
        core::Game game(options);
        game.config().setInt("game-speed", 1);
        // As `vandrel --all-computer hard --seed N`.
        game.players().toggleAITest(2);
        game.players().setSideLevels({2});
        systems::BehaviourTreeSystem* trees = treeSystem(game);
        ASSERT_NE(trees, nullptr);
        trees->setSleepCheck(true);
        const std::string scenario =
            std::string("data/data-packs/core/scenarios/standard/") + c.scenario + "/state.json";
        bool started = false;
        game.session().startGame(scenario, "", state::StartOptions(), [&](bool ok) { started = ok; });
        ASSERT_TRUE(started);
        const uint64_t first = game.speed().stepsRun();
        auto over = [&] {
            const auto* counter = state::turnCounter(game.entities());
            return counter == nullptr || counter->stage == components::TurnCounterStage::Over;
        };
        while (!over() && game.speed().stepsRun() - first < 20000)
            game.frame();
        EXPECT_EQ(game.speed().stepsRun() - first, c.steps);
        EXPECT_EQ(hex(game.stateHash()), c.hash);
        EXPECT_EQ(trees->missedWakes(), 0u);
        EXPECT_GT(trees->sleepersChecked() * 2, trees->ticks()) << "most ticks are of trees at rest";
        game.session().closeScenario();
    }
}

} // namespace
