/*
 * Checks how ax::Sequence divides its time between child actions. The children are ActionProbe
 * objects that write their start, update and stop calls to a shared log and keep the times they
 * were given. A test starts the sequence on a node and then moves it either with step(), which
 * takes seconds, or with update(), which takes a fraction of the whole duration. The log then
 * shows the order of calls across children, and each probe's updates show its own local time.
 */
#include "ActionProbe.h"

#include "base/ExtraAction.h"
#include "base/Node.h"
#include "base/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ax::test::ActionProbe;

// The node is retained in SetUp so that it outlives any pool drain, and released before TearDown
// drains the pool. The log is a member, so the probes' pointers to it stay valid until that drain
// is over.
class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        node = ax::Node::create();
        node->retain();
    }
    void TearDown() override
    {
        node->release();
        ax::test::drainPool();
    }

    // Starts the sequence on the node and steps it with the given frame times.
    void run(ax::Sequence* sequence, const std::vector<float>& steps)
    {
        sequence->startWithTarget(node);
        // The first step after a start counts no time, whatever its value: 0.016 on a two-second
        // sequence still gives update 0. That is why most lists begin with 0.0f.
        for (float dt : steps) {
            sequence->step(dt);
        }
    }

    ax::Node* node = nullptr;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, SplitsTimeByDuration)
{
    ActionProbe* a = ActionProbe::create(1.0f, &log, "a");
    ActionProbe* b = ActionProbe::create(3.0f, &log, "b");
    // The trailing nullptr ends the list and is not a child. The durations add up to 1 + 3 = 4,
    // which puts the split at 1 / 4.
    ax::Sequence* sequence = ax::Sequence::create(a, b, nullptr);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->getDuration(), 4.0f);
    sequence->startWithTarget(node);
    sequence->update(0.5f);  // split 0.25: the second action at (0.5 - 0.25) / 0.75
    ASSERT_FALSE(b->updates.empty());
    EXPECT_FLOAT_EQ(b->updates.back(), 1.0f / 3.0f);
    // The update jumped over the whole of a, which must still receive its final 1 before b takes
    // over.
    EXPECT_EQ(a->updates.back(), 1.0f);
}

TEST_F(SequenceTest, OneLargeStepRunsTheFirstActionToItsEndAndStartsTheSecond)
{
    ActionProbe* a = ActionProbe::create(1.0f, &log, "a");
    ActionProbe* b = ActionProbe::create(1.0f, &log, "b");
    run(ax::Sequence::create(a, b, nullptr), {0.0f, 5.0f});
    // A step of 5.0 on a two-second sequence is held at the end, so b gets 1 and not more. There
    // is no "b stop" because nobody stopped the sequence itself.
    const std::vector<std::string> expected = {
        "a start", "a update 0.000000", "a update 1.000000", "a stop", "b start", "b update 1.000000",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(SequenceTest, ZeroDurationFirstActionCompletesOnTheFirstUpdate)
{
    ActionProbe* a = ActionProbe::create(0.0f, &log, "a");
    ActionProbe* b = ActionProbe::create(2.0f, &log, "b");
    run(ax::Sequence::create(a, b, nullptr), {0.016f});
    // The split is 0 / 2 = 0, so time 0 already belongs to b. The first action is still started,
    // brought to 1 and stopped before b starts.
    const std::vector<std::string> expected = {
        "a start", "a update 1.000000", "a stop", "b start", "b update 0.000000",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(SequenceTest, ZeroTotalDurationRunsBothChildrenToTheirEndAtOnce)
{
    ActionProbe* a = ActionProbe::create(0.0f, &log, "a");
    ActionProbe* b = ActionProbe::create(0.0f, &log, "b");
    ax::Sequence* sequence = ax::Sequence::create(a, b, nullptr);
    // With a total of 0 there is no ratio of durations to split by. One step has to give each
    // child a single update of 1 and leave the sequence done.
    run(sequence, {0.016f});
    EXPECT_TRUE(sequence->isDone());
    EXPECT_EQ(a->updates, std::vector<float>{1.0f});
    EXPECT_EQ(b->updates, std::vector<float>{1.0f});
}

TEST_F(SequenceTest, ZeroDurationSecondActionIsReachedOnlyAtTheEnd)
{
    ActionProbe* a = ActionProbe::create(1.0f, &log, "a");
    ActionProbe* b = ActionProbe::create(0.0f, &log, "b");
    run(ax::Sequence::create(a, b, nullptr), {0.0f, 0.5f});
    EXPECT_TRUE(b->updates.empty());
    // The split is 1 / 1 = 1, so b is reached only at exactly 1. The first run stopped at 0.5 and
    // never touched b, which is why b can be used again here with an empty record.
    ax::Sequence* again = ax::Sequence::create(ActionProbe::create(1.0f, &log, "c"), b, nullptr);
    run(again, {0.0f, 0.5f, 0.5f});
    EXPECT_EQ(b->updates, std::vector<float>{1.0f});
}

TEST_F(SequenceTest, TimeRunningBackwardsRewindsTheSecondAction)
{
    ActionProbe* a = ActionProbe::create(1.0f, &log, "a");
    ActionProbe* b = ActionProbe::create(1.0f, &log, "b");
    ax::Sequence* sequence = ax::Sequence::create(a, b, nullptr);
    sequence->startWithTarget(node);
    sequence->update(0.75f);
    log.clear();
    // Going from 0.75 back over the split at 0.5 rewinds b to 0 and stops it. Then a starts again
    // at 0.25 / 0.5 = 0.5.
    sequence->update(0.25f);
    const std::vector<std::string> expected = {"b update 0.000000", "b stop", "a start", "a update 0.500000"};
    EXPECT_EQ(log, expected);
}

TEST_F(SequenceTest, CreationRules)
{
    ActionProbe* a = ActionProbe::create(1.0f, &log, "a");
    ActionProbe* b = ActionProbe::create(1.0f, &log, "b");
    ActionProbe* c = ActionProbe::create(2.0f, &log, "c");

    // A null first action ends the list at once, so there is nothing to build.
    EXPECT_EQ(ax::Sequence::create(static_cast<ax::FiniteTimeAction*>(nullptr)), nullptr);

    // A single action behaves like that action followed by nothing.
    ax::Sequence* single = ax::Sequence::create(a, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getDuration(), 1.0f);
    run(single, {0.0f, 0.5f, 0.5f});
    EXPECT_TRUE(single->isDone());
    EXPECT_EQ(a->updates.back(), 1.0f);

    EXPECT_EQ(ax::Sequence::create(a, b, c, nullptr)->getDuration(), 4.0f);

    ax::RefVector<ax::FiniteTimeAction*> empty;
    // An empty list fails silently, unlike the null child further down, which is logged.
    // GoogleTest allows one stderr capture at a time, so each capture is read before the next
    // begins.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ax::Sequence::create(empty), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ax::RefVector<ax::FiniteTimeAction*> list;
    list.pushBack(a);
    list.pushBack(b);
    list.pushBack(c);
    ASSERT_NE(ax::Sequence::create(list), nullptr);
    EXPECT_EQ(ax::Sequence::create(list)->getDuration(), 4.0f);

    testing::internal::CaptureStderr();
    EXPECT_EQ(ax::Sequence::createWithTwoActions(a, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sequence::initWithTwoActions error: action is nullptr!!\n");
}

TEST_F(SequenceTest, ReverseRunsTheReversedChildrenInReverseOrder)
{
    ActionProbe* a = ActionProbe::create(1.0f, &log, "a");
    ActionProbe* b = ActionProbe::create(3.0f, &log, "b");
    ax::Sequence* reversed = ax::Sequence::create(a, b, nullptr)->reverse();
    ASSERT_NE(reversed, nullptr);
    reversed->startWithTarget(node);
    // The reversed order puts the three-second b first, with the split at 3 / 4. At 0.1 it is
    // therefore at 0.1 / 0.75 = 0.133333; the "~" in the log marks a reversed probe.
    reversed->update(0.1f);
    EXPECT_EQ(log.back(), "b~ update 0.133333");

    ax::Sequence* cloned = ax::Sequence::create(a, b, nullptr)->clone();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getDuration(), 4.0f);
}

TEST_F(SequenceTest, StartWithoutTargetIsLoggedAndStartsNothing)
{
    ActionProbe* a = ActionProbe::create(1.0f, &log, "a");
    ax::Sequence* sequence = ax::Sequence::create(a, nullptr);
    testing::internal::CaptureStderr();
    // Without a target the call logs an error and returns before any child is started, so the
    // probes' log stays empty.
    sequence->startWithTarget(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sequence::startWithTarget error: target is nullptr!\n");
    EXPECT_TRUE(log.empty());
}

}  // namespace
