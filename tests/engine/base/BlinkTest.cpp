/*
 * Checks at which t a blink action hides its node, that stopping makes the node visible again, and
 * that a negative blink count is refused. After startWithTarget has bound the node, update is
 * called directly with chosen values, so no time has to pass and t may even go backwards.
 */
#include "ActionProbe.h"

#include "base/Blink.h"
#include "base/Node.h"

#include <gtest/gtest.h>

namespace {

class BlinkTest : public ::testing::Test {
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
};

TEST_F(BlinkTest, HiddenForTheFirstHalfOfEachSlice)
{
    // Each slice is 1/3 long with its midpoint about 0.167 in. t = 0.4 lies 0.067 into the second
    // slice and is hidden, while 0.55 lies 0.217 into it and is shown.
    ax::Blink* blink = ax::Blink::create(1.5f, 3);
    blink->startWithTarget(node);
    struct Case {
        float t;
        bool visible;
    };
    // Slices of 1/3: hidden up to and including the midpoint, shown after it.
    const Case cases[] = {{0.0f, false}, {0.1f, false}, {0.2f, true}, {0.3f, true},
                          {0.4f, false}, {0.55f, true}, {0.9f, true}, {0.7f, false}};
    for (const auto& c : cases) {
        blink->update(c.t);
        EXPECT_EQ(node->isVisible(), c.visible) << c.t;
    }
}

TEST_F(BlinkTest, StopRestoresVisibility)
{
    node->setVisible(true);
    ax::Blink* blink = ax::Blink::create(1.0f, 0);
    ASSERT_NE(blink, nullptr);
    blink->startWithTarget(node);
    for (float t : {0.0f, 0.5f, 0.99f}) {
        blink->update(t);
        EXPECT_FALSE(node->isVisible()) << t;  // 0 blinks: hidden until stopped
    }
    blink->stop();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(BlinkTest, NegativeBlinksAreRefused)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(ax::Blink::create(1.0f, -1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Blink::initWithDuration error:blinks should be >= 0\n");
    ax::Blink* blink = ax::Blink::create(2.0f, 4);
    EXPECT_EQ(blink->clone()->getDuration(), 2.0f);
    EXPECT_NE(blink->reverse(), nullptr);
}

}  // namespace
