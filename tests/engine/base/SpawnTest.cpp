/*
 * Checks that ax::Spawn runs its children side by side for as long as the longest one lasts.
 * ActionProbe children record the local times they receive, and the tests pass update() a fraction
 * of the whole duration. A shorter child is filled up with a delay, which comes after it when
 * running forwards and before it when reversed.
 */
#include "ActionProbe.h"

#include "base/Node.h"
#include "base/Spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ax::test::ActionProbe;

// The node is retained for the whole test and released before the pool is drained; the log
// outlives the probes that write to it.
class SpawnTest : public ::testing::Test {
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

    ax::Node* node = nullptr;
    std::vector<std::string> log;
};

TEST_F(SpawnTest, LastsAsLongAsTheLongerActionAndHoldsTheShorterAtItsEnd)
{
    ActionProbe* shortOne = ActionProbe::create(1.0f, &log, "short");
    ActionProbe* longOne = ActionProbe::create(2.0f, &log, "long");
    ax::RefVector<ax::FiniteTimeAction*> list;
    list.pushBack(shortOne);
    list.pushBack(longOne);
    ax::Spawn* spawn = ax::Spawn::create(list);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->getDuration(), 2.0f);

    spawn->startWithTarget(node);
    // The whole lasts 2 seconds, so 0.25 is half a second in: half of the short action and a
    // quarter of the long one.
    spawn->update(0.25f);
    EXPECT_FLOAT_EQ(shortOne->updates.back(), 0.5f);
    EXPECT_FLOAT_EQ(longOne->updates.back(), 0.25f);
    spawn->update(0.5f);
    EXPECT_EQ(shortOne->updates.back(), 1.0f);
    EXPECT_FLOAT_EQ(longOne->updates.back(), 0.5f);
    // The count is compared because a repeated update of 1 would leave back() unchanged and go
    // unnoticed.
    const size_t shortUpdates = shortOne->updates.size();
    spawn->update(0.75f);  // the short action stays at its end
    EXPECT_EQ(shortOne->updates.size(), shortUpdates);
    EXPECT_FLOAT_EQ(longOne->updates.back(), 0.75f);

    spawn->stop();
    EXPECT_EQ(log.back(), "long stop");
}

TEST_F(SpawnTest, ReverseOfALengthenedChildRunsTheDelayFirst)
{
    ActionProbe* shortOne = ActionProbe::create(1.0f, &log, "short");
    ActionProbe* longOne = ActionProbe::create(2.0f, &log, "long");
    ax::Spawn* reversed = ax::Spawn::createWithTwoActions(shortOne, longOne)->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getDuration(), 2.0f);
    reversed->startWithTarget(node);
    // Removes the lines written by the start, so the loop sees only what update() causes.
    log.clear();
    reversed->update(0.25f);
    // The reversed short child waits through the delay before it starts.
    for (const std::string& line : log) {
        // rfind with position 0 matches only at the beginning of the line, which makes it a prefix
        // test.
        EXPECT_EQ(line.rfind("short~", 0), std::string::npos) << line;
    }
    reversed->update(0.75f);
    // The delay fills the first half, so the short child is at (0.75 - 0.5) / 0.5 = 0.5.
    EXPECT_NE(std::find(log.begin(), log.end(), "short~ update 0.500000"), log.end());
}

TEST_F(SpawnTest, CreationFailures)
{
    ActionProbe* a = ActionProbe::create(1.0f, &log, "a");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ax::Spawn::createWithTwoActions(a, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Spawn::initWithTwoActions error: action is nullptr!\n");

    ax::RefVector<ax::FiniteTimeAction*> empty;
    EXPECT_EQ(ax::Spawn::create(empty), nullptr);

    ax::RefVector<ax::FiniteTimeAction*> single;
    single.pushBack(a);
    // A lone action needs no partner from the caller and keeps its own duration of 1.
    ax::Spawn* spawn = ax::Spawn::create(single);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->getDuration(), 1.0f);
    ASSERT_NE(spawn->clone(), nullptr);
    EXPECT_EQ(spawn->clone()->getDuration(), 1.0f);
}

}  // namespace
