/*
 * Drives fade, tint and scale actions by hand, calling update() with a progress value instead of
 * running a scheduler, and reads the result from one node. startWithTarget() has to come first,
 * since it takes the starting values from the node.
 */
#include "ActionProbe.h"

#include "base/FadeTo.h"
#include "base/Node.h"
#include "base/ScaleTo.h"
#include "base/TintTo.h"

#include <gtest/gtest.h>

namespace {

class FadeToTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        node = ax::Node::create();
        // Keeps the parentless node alive until TearDown() drops this reference.
        node->retain();
    }
    void TearDown() override
    {
        node->release();
        ax::test::drainPool();
    }

    ax::Node* node = nullptr;
};

TEST_F(FadeToTest, OpacityTruncatesTowardZero)
{
    node->setOpacity(0);
    ax::FadeTo* fade = ax::FadeTo::create(1.0f, 255);
    fade->startWithTarget(node);
    fade->update(0.5f);
    // Halfway is 0 + 255 * 0.5 = 127.5, and the fraction is cut off, not rounded.
    EXPECT_EQ(node->getOpacity(), 127);
    fade->update(1.0f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(fade->reverse(), nullptr);
}

TEST_F(FadeToTest, OvershootingProgressStaysWithinAByte)
{
    // Back and elastic easing push t outside [0, 1]; the byte must not wrap round.
    EXPECT_EQ(ax::FadeTo::interpolateByte(0, 255, 1.1f), 255);
    // 255 * -0.1 is -25.5, which is held at 0.
    EXPECT_EQ(ax::FadeTo::interpolateByte(0, 255, -0.1f), 0);
    EXPECT_EQ(ax::FadeTo::interpolateByte(200, 100, 0.5f), 150);
    EXPECT_EQ(ax::FadeTo::interpolateByte(100, 200, 0.255f), 125);
}

TEST_F(FadeToTest, TintChannelsTruncate)
{
    node->setColor(ax::Color3B(0, 100, 255));
    ax::TintTo* tint = ax::TintTo::create(1.0f, 255, 0, 0);
    tint->startWithTarget(node);
    tint->update(0.5f);
    // Red gives 127.5 and blue 255 - 127.5 = 127.5, both cut to 127; green is exactly 50.
    EXPECT_EQ(node->getColor(), ax::Color3B(127, 50, 127));
    tint->update(1.0f);
    EXPECT_EQ(node->getColor(), ax::Color3B(255, 0, 0));
    EXPECT_EQ(tint->reverse(), nullptr);
    ASSERT_NE(tint->clone(), nullptr);
}

TEST_F(FadeToTest, ScaleToSetsAllThreeAxes)
{
    node->setScaleZ(4.0f);
    ax::ScaleTo* scale = ax::ScaleTo::create(1.0f, 2.0f, 3.0f);
    scale->startWithTarget(node);
    scale->update(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    // The two-factor form also drives z towards 1, so halfway from 4 is 2.5.
    EXPECT_FLOAT_EQ(node->getScaleZ(), 2.5f);
    scale->update(1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.0f);
    EXPECT_EQ(scale->reverse(), nullptr);
}

}  // namespace
