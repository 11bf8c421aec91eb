/*
 * Checks the angles that RotateTo and RotateBy give a node. The actions are started on the node
 * and then updated directly with a progress fraction, so 0.5 means halfway and no clock is
 * involved. Both skews are read back, since a plain rotation sets X and Y together while the
 * actions track them separately.
 */
#include "ActionProbe.h"

#include "base/Node.h"
#include "base/RotateBy.h"
#include "base/RotateTo.h"

#include <gtest/gtest.h>

namespace {

class RotateToTest : public ::testing::Test {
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

TEST_F(RotateToTest, TakesTheShorterWayRound)
{
    struct Case {
        float start;
        float destination;
        float end;  // node rotation after update(1)
        float half;  // after update(0.5)
    };
    // The end is start plus the shortened difference, so it may lie a full turn from the
    // destination. For 350 to 10 the difference -340 becomes 20, giving 360 halfway and 370 at the
    // end. For 810 the start is first reduced to 90.
    const Case cases[] = {
        {350.0f, 10.0f, 370.0f, 360.0f},     // +20, not -340
        {-190.0f, 0.0f, -360.0f, -275.0f},   // start -190, difference -170
        {720.0f + 90.0f, 0.0f, 0.0f, 45.0f}, // brought inside (-360, 360) first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        node->setRotation(c.start);
        ax::RotateTo* rotate = ax::RotateTo::create(1.0f, c.destination);
        rotate->startWithTarget(node);
        rotate->update(0.5f);
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.half);
        rotate->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.end);
        EXPECT_FLOAT_EQ(node->getRotationSkewY(), c.end);
    }
}

TEST_F(RotateToTest, DifferentSkewsTurnSeparately)
{
    node->setRotationSkewX(10.0f);
    node->setRotationSkewY(20.0f);
    // A single angle is added to each skew from its own start: 10 + 30 = 40 and 20 + 30 = 50.
    ax::RotateBy* rotate = ax::RotateBy::create(1.0f, 30.0f);
    rotate->startWithTarget(node);
    rotate->update(1.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 40.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 50.0f);

    ax::RotateBy* back = rotate->reverse();
    // Starts from the 40 and 50 just reached, so turning by -30 restores the first angles.
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 20.0f);
}

TEST_F(RotateToTest, RotateByTwoAnglesAndClones)
{
    ax::RotateBy* rotate = ax::RotateBy::create(2.0f, 30.0f, -30.0f);
    ax::RotateBy* copy = rotate->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDuration(), 2.0f);
    copy->startWithTarget(node);
    // Half of 30 and -30; the clone is run without the original ever being started.
    copy->update(0.5f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 15.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), -15.0f);
    // RotateTo offers no reverse and returns null, so callers must check.
    EXPECT_EQ(ax::RotateTo::create(1.0f, 5.0f)->reverse(), nullptr);
}

}  // namespace
