/*
 * Counts the refreshes delivered by its run loop and calls the target when the frame interval
 * divides the count.
 */
#include "platform/linux/displaylink/DisplayLink.h"

#include <utility>

#include "platform/linux/displaylink/RunLoop.h"

namespace ax {

DisplayLink::DisplayLink(Target target) : _target(std::move(target)) {}

DisplayLink::~DisplayLink() { invalidate(); }

void DisplayLink::addToRunLoop(RunLoop& runLoop) {
  // Leaves any earlier loop first, so one loop at most holds this link.
  invalidate();
  _runLoop = &runLoop;
  _refreshesSeen = 0;
  runLoop.attach(this);
}

void DisplayLink::invalidate() {
  if (_runLoop != nullptr) {
    _runLoop->detach(this);
    _runLoop = nullptr;
  }
}

void DisplayLink::onRefresh(double timestamp) {
  ++_refreshesSeen;
  const uint64_t interval = _frameInterval > 0 ? static_cast<uint64_t>(_frameInterval) : 1;
  // With an interval of 3, refreshes 3, 6 and 9 fire.
  if (_refreshesSeen % interval != 0) {
    return;
  }
  _timestamp = timestamp;
  if (_target) {
    _target(*this);
  }
}

}  // namespace ax
