/*
 * Checks that a motion manager without an accelerometer keeps the interval it is given, stays
 * inactive after a start request, does not call the handler, and is still inactive after being
 * stopped twice.
 */
#include "platform/linux/motion/MotionManager.h"

#include <gtest/gtest.h>

namespace {

TEST(MotionManagerTest, WithoutASensorUpdatesNeverStart) {
  ax::MotionManager manager;
  EXPECT_FALSE(manager.isAccelerometerAvailable());
  manager.setAccelerometerUpdateInterval(0.02);
  EXPECT_DOUBLE_EQ(manager.getAccelerometerUpdateInterval(), 0.02);
  int samples = 0;
  manager.startAccelerometerUpdates([&samples](const ax::MotionManager::AccelerometerData&) { ++samples; });
  EXPECT_FALSE(manager.isAccelerometerActive());
  manager.stopAccelerometerUpdates();
  manager.stopAccelerometerUpdates();
  EXPECT_FALSE(manager.isAccelerometerActive());
  EXPECT_EQ(samples, 0);
}

}  // namespace
