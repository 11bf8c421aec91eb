/*
 * Drives RepeatForever by hand with chosen time steps and watches the action inside it. The inner
 * action is a probe that writes its start, update and stop calls to the shared log and keeps the
 * progress values it was given. Tests start the repeat on the node, step it, and then read the log
 * or the last progress value.
 */
#include "ActionProbe.h"

#include "base/Node.h"
#include "base/RepeatForever.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ax::test::ActionProbe;

class RepeatForeverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        node = ax::Node::create();
        // Keeps the node alive for the whole test whatever happens to the pool; TearDown gives
        // this reference back before draining.
        node->retain();
    }
    void TearDown() override
    {
        node->release();
        ax::test::drainPool();
    }

    ax::Node* node = nullptr;
    std::vector<std::string> log;
};

TEST_F(RepeatForeverTest, RestartsCarryingTheOvershoot)
{
    ActionProbe* inner = ActionProbe::create(1.0f, &log, "in");
    ax::RepeatForever* repeat = ax::RepeatForever::create(inner);
    repeat->startWithTarget(node);
    repeat->step(0.0f);
    repeat->step(0.6f);
    // Leaves only the calls made by the step that crosses the end of the period.
    log.clear();
    repeat->step(0.6f);  // inner elapsed 1.2
    const std::vector<std::string> expected = {"in update 1.000000", "in start", "in update 0.000000",
                                               "in update 0.200000"};
    ASSERT_EQ(log.size(), expected.size());
    // The last entry is left out because 1.2 - 1 is rounded in float; its value is checked with a
    // tolerance instead.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i], expected[i]);
    }
    EXPECT_NEAR(inner->updates.back(), 0.2f, 1e-5f);
    EXPECT_FALSE(repeat->isDone());
}

TEST_F(RepeatForeverTest, OvershootBeyondTwoPeriodsWraps)
{
    ActionProbe* inner = ActionProbe::create(1.0f, &log, "in");
    ax::RepeatForever* repeat = ax::RepeatForever::create(inner);
    repeat->startWithTarget(node);
    repeat->step(0.0f);
    // Whole periods in the overshoot are dropped, not replayed one by one.
    repeat->step(3.5f);  // overshoot 2.5 -> 0.5
    EXPECT_NEAR(inner->updates.back(), 0.5f, 1e-5f);
}

TEST_F(RepeatForeverTest, ZeroDurationInnerIsNeverRestarted)
{
    ActionProbe* inner = ActionProbe::create(0.0f, &log, "in");
    ax::RepeatForever* repeat = ax::RepeatForever::create(inner);
    repeat->startWithTarget(node);
    for (int i = 0; i < 3; ++i) {
        repeat->step(0.1f);
    }
    // With no duration there is no period to wrap by, so the inner action starts once and simply
    // gets one update per step.
    EXPECT_EQ(std::count(log.begin(), log.end(), "in start"), 1);
    EXPECT_EQ(inner->updates.size(), 3u);
}

TEST_F(RepeatForeverTest, StopLeavesTheInnerActionAlone)
{
    ActionProbe* inner = ActionProbe::create(1.0f, &log, "in");
    ax::RepeatForever* repeat = ax::RepeatForever::create(inner);
    repeat->startWithTarget(node);
    repeat->stop();
    EXPECT_EQ(repeat->getTarget(), nullptr);
    // Stopping clears the target of the repeat but is not passed on to the inner action.
    EXPECT_EQ(std::count(log.begin(), log.end(), "in stop"), 0);
}

TEST_F(RepeatForeverTest, NullInnerIsRefusedWithAMessage)
{
    // Capturing has to begin before the failing create, or the message would be missed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ax::RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "RepeatForever::initWithAction error:action is nullptr!\n");
    ActionProbe* inner = ActionProbe::create(1.0f, &log, "in");
    ASSERT_NE(ax::RepeatForever::create(inner)->clone(), nullptr);
    ASSERT_NE(ax::RepeatForever::create(inner)->reverse(), nullptr);
}

}  // namespace
