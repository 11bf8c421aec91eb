/*
 * Checks one-shot delayed calls by feeding chosen time steps to the director's scheduler, so no
 * real time passes. The first update after a timer is made only arms it; later steps count towards
 * the delay.
 */
#include "base/DelayTimer.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "base/Director.h"
#include "base/Scheduler.h"

namespace {

class DelayTimerTest : public ::testing::Test {
protected:
  void TearDown() override { ax::Director::destroyInstance(); }
  void frame(float dt) { ax::Director::getInstance()->getScheduler()->update(dt); }
};

TEST_F(DelayTimerTest, FiresOnceWhenTheDeltasAfterArmingReachTheDelay) {
  int fired = 0;
  const auto id = ax::stimer::delay(0.5f, [&] { ++fired; });
  EXPECT_GT(id, 0u);
  // These 10 seconds are not counted; the two steps of 0.25 then add up to exactly 0.5.
  frame(10.0f);  // arms only
  frame(0.25f);
  EXPECT_EQ(fired, 0);
  frame(0.25f);
  EXPECT_EQ(fired, 1);
  frame(5.0f);
  EXPECT_EQ(fired, 1);
}

TEST_F(DelayTimerTest, NonPositiveOrNanDelayGivesZeroAndNeverCalls) {
  int fired = 0;
  // An id of 0 means that no timer was made.
  for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(ax::stimer::delay(seconds, [&] { ++fired; }), 0u);
  }
  frame(0.0f);
  frame(1.0f);
  EXPECT_EQ(fired, 0);
}

TEST_F(DelayTimerTest, KilledTimerNeverCallsAndKillingTwiceOrUnknownIsHarmless) {
  std::vector<int> fired;
  const auto first = ax::stimer::delay(0.1f, [&] { fired.push_back(1); });
  // The last argument puts this timer in another group, which a plain kill does not reach.
  const auto second = ax::stimer::delay(0.1f, [&] { fired.push_back(2); }, true);
  ax::stimer::kill(first);
  ax::stimer::kill(first);
  ax::stimer::kill(second);  // wrong group: stays
  ax::stimer::kill(999999);
  frame(0.0f);
  frame(0.2f);
  EXPECT_EQ(fired, (std::vector<int>{2}));
  EXPECT_NE(first, second);
}

TEST_F(DelayTimerTest, ManyTimersRecycleTheirRecords) {
  int fired = 0;
  // Three rounds of 300 timers give 900 calls, so records used again must neither lose nor repeat
  // one.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      ax::stimer::delay(0.01f, [&] { ++fired; });
    }
    frame(0.0f);
    frame(0.02f);
  }
  EXPECT_EQ(fired, 900);
}

}  // namespace
