/*
 * Plays small battles through the computer player's wake-ups and checks which orders, log lines
 * and thinking-time reports come out. Each test places its units, calls scenarioLoaded and then
 * steps the battle. Loading only starts the turn; orders can reach recorded() once steps have run.
 * Seed, clock and replay mode are therefore set before the load.
 */
#include "ai/AIPlayer.h"

#include "AIBattle.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace vdl::test::ai_battle;

TEST(AIPlayerTest, WakesAfterTheLoadAndMovesTowardsTheEnemy)
{
    AIBattle battle;
    battle.blueUnit(20, 0);
    battle.redUnit(30, 9);
    battle.player().scenarioLoaded();
    EXPECT_TRUE(battle.recorded().empty());
    battle.step();
    const std::vector<std::string> recorded = battle.recorded();
    // An assertion that stops the test, since front() on an empty vector is undefined.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_NE(recorded.front().find("Move 20"), std::string::npos) << recorded.front();
    EXPECT_FALSE(battle.monitor.reports.empty());
    EXPECT_FALSE(battle.pool.inUse());
}

TEST(AIPlayerTest, TheSameSeedGivesTheSameOrders)
{
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        AIBattle battle(42);
        battle.blueUnit(20, 0);
        battle.blueUnit(21, 2);
        battle.redUnit(30, 9);
        battle.redUnit(31, 11);
        battle.player().scenarioLoaded();
        battle.step();
        run = battle.recorded();
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Two empty runs would also compare equal, so this proves that orders were compared.
    EXPECT_FALSE(runs[0].empty());
}

TEST(AIPlayerTest, AnEarlyEndTurnWaitsThirtyTwoSteps)
{
    AIBattle battle;
    battle.redUnit(30, 9);
    battle.player().scenarioLoaded();
    battle.step(); // 167 ms into the turn: too early
    EXPECT_TRUE(battle.recorded().empty());
    // That makes 32 steps, 5333 ms at six steps a second, which is still too early.
    battle.step(31);
    EXPECT_TRUE(battle.recorded().empty());
    battle.step(); // 33 steps, 5.5 s
    ASSERT_EQ(battle.recorded().size(), 1u);
    EXPECT_NE(battle.recorded().front().find("End the turn"), std::string::npos);
}

// A clock on which every reading comes 100 ms after the previous one: each wake-up thinks long.
struct SlowThinkingClock final : ai::AIClock {
    // The assignment yields the new value, so the readings are 100, 200, 300 and so on; m_now is
    // mutable because the override is const.
    int64_t nowMilliseconds() const override { return m_now += 100; }
    mutable int64_t m_now = 0;
};

TEST(AIPlayerTest, AnEndTurnHeldBackAfterLongThinkingIsReportedAsNoOrder)
{
    vdl::test::LogCapture log(LOGGER_DEBUG);
    AIBattle battle;
    SlowThinkingClock slow;
    battle.aiClock = &slow;
    battle.redUnit(30, 9);
    battle.player().scenarioLoaded(); // the turn starts at 100 ms
    battle.step();                    // thinks from 200 to 300 ms: the end of the turn waits
    EXPECT_TRUE(battle.recorded().empty());
    EXPECT_TRUE(log.contains("AI 1 not issuing an order (thinking time 100ms)"));
    EXPECT_EQ(battle.monitor.reports, (std::vector<int64_t>{100}));
}

TEST(AIPlayerTest, ARefusedOrderNeverStallsThePlayer)
{
    vdl::test::LogCapture log;
    AIBattle battle;
    battle.blueUnit(20, 0);
    battle.blueUnit(21, 1);
    battle.redUnit(30, 9);
    battle.listeners.replayMode = 1; // a network game not yet open: every local order is dropped
    logger_setLevel(LOGGER_DEBUG);
    battle.player().scenarioLoaded();
    // About 16.7 s of game time, well past the 5.5 s wait, so ending the turn is attempted too.
    battle.step(100);
    EXPECT_TRUE(battle.recorded().empty());
    EXPECT_TRUE(log.contains("AI 1: order Move 20")) << "the first unit's order was dropped and logged";
    EXPECT_TRUE(log.contains("AI 1: order Move 21")) << "the player went on with the next unit";
    EXPECT_TRUE(log.contains("AI 1: order End the turn was not carried out"));
    EXPECT_EQ(battle.timer.pendingGameTimers(), 0u) << "nothing left to try: the player waits";
}

} // namespace
