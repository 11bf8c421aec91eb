/*
 * Lets one finger through at a time by keeping the tracked id and a set of refused ids between
 * deliveries.
 */
#include "platform/linux/touches/TouchFilter.h"

namespace ax {

std::vector<NativeTouch> TouchFilter::filter(TouchPhase phase, const std::vector<NativeTouch>& touches) {
  if (_multipleTouchEnabled) {
    return touches;
  }
  const bool lifts = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  std::vector<NativeTouch> passed;
  for (const NativeTouch& touch : touches) {
    const bool tracked = _tracking && touch.id == _trackedId;
    if (phase == TouchPhase::Began) {
      if (!_tracking && !_ignoredIds.contains(touch.id)) {
        _tracking = true;
        _trackedId = touch.id;
        passed.push_back(touch);
      } else if (!tracked) {
        // If 1 is down and 2 begins, 2 stays refused after 1 lifts, until its own lift erases it.
        _ignoredIds.insert(touch.id);
      }
    } else if (tracked) {
      passed.push_back(touch);
      // The lift itself is passed on before tracking stops.
      _tracking = !lifts;
    } else if (lifts) {
      _ignoredIds.erase(touch.id);
    }
  }
  return passed;
}

}  // namespace ax
