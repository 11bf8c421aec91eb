/*
 * Checks how an interval action turns a series of dt steps into update(t) values, when it reports
 * done, and how restart, description, clone and reverse behave. A table of cases drives a
 * recording probe through startWithTarget and step, then compares what it recorded with the
 * expected values. Actions come from autoreleasing factories, so each test drains the pool as its
 * last step and must not touch them after that.
 */
#include "ActionProbe.h"

#include "base/DelayTime.h"
#include "base/ExtraAction.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ax::test::ActionProbe;

struct SteppingCase {
    const char* name;
    float duration;
    std::vector<float> steps;
    std::vector<float> expectedUpdates;
    std::vector<bool> expectedDone;
};

TEST(ActionIntervalTest, SteppingRule)
{
    // The first step after a start counts as elapsed 0 whatever its dt is. Steps of 0.1, 0.7 and
    // 0.7 over 1 second therefore give 0, 0.7, and then 1.4 clamped to 1.
    const SteppingCase cases[] = {
        {"half steps", 1.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.0f}, {false, false, true}},
        {"first dt dropped even when large", 1.0f, {5.0f, 0.25f}, {0.0f, 0.25f}, {false, false}},
        {"overshoot clamps to exactly 1", 1.0f, {0.1f, 0.7f, 0.7f}, {0.0f, 0.7f, 1.0f}, {false, false, true}},
        {"zero duration: 1 at once", 0.0f, {0.016f}, {1.0f}, {true}},
        {"negative duration: done at once", -1.0f, {0.016f}, {0.0f}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionProbe* probe = ActionProbe::create(c.duration, nullptr);
        probe->startWithTarget(nullptr);
        std::vector<bool> done;
        for (float dt : c.steps) {
            probe->step(dt);
            done.push_back(probe->isDone());
        }
        EXPECT_EQ(probe->updates, c.expectedUpdates);
        EXPECT_EQ(done, c.expectedDone);
    }
    ax::test::drainPool();
}

TEST(ActionIntervalTest, RestartRearmsTheAction)
{
    ActionProbe* probe = ActionProbe::create(1.0f, nullptr);
    probe->startWithTarget(nullptr);
    probe->step(0.0f);
    probe->step(1.0f);
    ASSERT_TRUE(probe->isDone());
    probe->startWithTarget(nullptr);
    EXPECT_FALSE(probe->isDone());
    EXPECT_EQ(probe->getElapsed(), 0.0f);
    // A dt of 3 would finish this 1 second action if it counted. The reported 0 shows that a
    // restart makes the first step be dropped again.
    probe->step(3.0f);
    EXPECT_EQ(probe->updates.back(), 0.0f);
    ax::test::drainPool();
}

TEST(ActionIntervalTest, DescriptionHasNoClosingBracket)
{
    ax::DelayTime* delay = ax::DelayTime::create(1.0f);
    EXPECT_EQ(delay->description(), "<Action | Tag = -1");
    delay->setTag(7);
    EXPECT_EQ(delay->description(), "<Action | Tag = 7");
    ax::test::drainPool();
}

TEST(ActionIntervalTest, CloneThroughEitherBaseAgrees)
{
    ax::DelayTime* delay = ax::DelayTime::create(2.5f);
    ax::Clonable* asClonable = delay;
    auto* viaClonable = dynamic_cast<ax::DelayTime*>(asClonable->clone());
    ASSERT_NE(viaClonable, nullptr);
    EXPECT_EQ(viaClonable->getDuration(), 2.5f);
    EXPECT_EQ(delay->reverse()->getDuration(), 2.5f);
    ax::test::drainPool();
}

TEST(ActionIntervalTest, ExtraActionIsDoneAtOnceAndHasNoTime)
{
    ax::ExtraAction* extra = ax::ExtraAction::create();
    EXPECT_TRUE(extra->isDone());
    EXPECT_EQ(extra->getDuration(), 0.0f);
    ASSERT_NE(extra->clone(), nullptr);
    ASSERT_NE(extra->reverse(), nullptr);
    ax::test::drainPool();
}

}  // namespace
