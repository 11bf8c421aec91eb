/*
 * Checks that the first setTouchInfo() call fixes a touch's start point, and that later calls move
 * only the current and previous points.
 */
#include "base/Touch.h"

#include <gtest/gtest.h>

namespace {

TEST(TouchTest, TouchInfoFixesTheStartOnFirstUpdate)
{
    ax::Touch* touch = new ax::Touch();
    touch->setTouchInfo(3, 10.0f, 20.0f);
    EXPECT_EQ(touch->getId(), 3);
    EXPECT_EQ(touch->getStartLocationInView(), ax::Vec2(10.0f, 20.0f));
    EXPECT_EQ(touch->getLocationInView(), ax::Vec2(10.0f, 20.0f));
    EXPECT_EQ(touch->getPreviousLocationInView(), ax::Vec2(10.0f, 20.0f));
    // The current point of the first call becomes the previous one, while the start stays at (10,
    // 20).
    touch->setTouchInfo(3, 15.0f, 25.0f, 0.5f, 1.0f);
    EXPECT_EQ(touch->getStartLocationInView(), ax::Vec2(10.0f, 20.0f));
    EXPECT_EQ(touch->getLocationInView(), ax::Vec2(15.0f, 25.0f));
    EXPECT_EQ(touch->getPreviousLocationInView(), ax::Vec2(10.0f, 20.0f));
    EXPECT_EQ(touch->getCurrentForce(), 0.5f);
    EXPECT_EQ(touch->getMaxForce(), 1.0f);
    touch->release();
}

}  // namespace
