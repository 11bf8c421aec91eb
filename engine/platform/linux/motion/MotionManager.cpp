/*
 * Starting first checks availability, which is constantly false here, so the handler is dropped
 * and the active flag stays false.
 */
#include "platform/linux/motion/MotionManager.h"

#include <utility>

namespace ax {

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler) {
  if (!isAccelerometerAvailable()) {
    return;
  }
  _handler = std::move(handler);
  _accelerometerActive = true;
}

void MotionManager::stopAccelerometerUpdates() {
  _handler = nullptr;
  _accelerometerActive = false;
}

}  // namespace ax
