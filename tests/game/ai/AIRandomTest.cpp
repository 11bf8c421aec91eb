/*
 * Checks that the computer player's random draws repeat for a seed and stay in range, and that its
 * step clock converts game steps to milliseconds.
 */
#include "ai/AIClock.h"
#include "ai/AIRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Alternates both kinds of draw, so a comparison covers them and the state they share; the result
// holds twice count values.
std::vector<uint32_t> draws(ai::AIRandom& random, int count)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.next32());
        out.push_back(static_cast<uint32_t>(random.nextInt()));
    }
    return out;
}

TEST(AIRandomTest, SameSeedSameDraws)
{
    ai::AIRandom a(42);
    ai::AIRandom b(42);
    ai::AIRandom c(43);
    EXPECT_TRUE(a.isSeeded());
    const auto first = draws(a, 50);
    EXPECT_EQ(first, draws(b, 50));
    EXPECT_NE(first, draws(c, 50));
    // By now a is 100 draws along, so reseeding must restart the sequence.
    a.setSeed(42);
    EXPECT_EQ(first, draws(a, 50));
}

TEST(AIRandomTest, DrawsStayInTheirRanges)
{
    for (ai::AIRandom random : {ai::AIRandom(), ai::AIRandom(7)}) {
        for (int i = 0; i < 2000; ++i) {
            const float unit = random.nextUnit();
            EXPECT_GE(unit, 0.0f);
            EXPECT_LT(unit, 1.0f);
            EXPECT_GE(random.nextInt(), 0);
        }
    }
    EXPECT_FALSE(ai::AIRandom().isSeeded());
}

TEST(AIClockTest, GameStepClockCountsSixStepsASecond)
{
    ai::GameStepClock clock;
    EXPECT_EQ(clock.nowMilliseconds(), 0);
    for (int i = 0; i < 6; ++i) {
        clock.advanceStep();
    }
    EXPECT_EQ(clock.nowMilliseconds(), 1000);
    clock.advanceStep();
    // 7000 / 6 is 1166.67, cut down to 1166. Adding a rounded 166 per step would have given 996
    // after six steps.
    EXPECT_EQ(clock.nowMilliseconds(), 1166);
}

} // namespace
