/*
 * Turns the change in distance between two fingers into scale reports. Each delivery is merged
 * whole into the map of held fingers before the pair is measured, so two fingers moved in one
 * delivery give one report, not two.
 */
#include "platform/linux/touches/Multitouch.h"

#include <cmath>

namespace ax {

namespace multitouch_cpp {
double distanceOf(const std::map<intptr_t, NativeTouch>& down) {
  const NativeTouch& a = down.begin()->second;
  const NativeTouch& b = std::next(down.begin())->second;
  return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace multitouch_cpp

void Multitouch::touches(TouchPhase phase, const std::vector<NativeTouch>& delivered) {
  using multitouch_cpp::distanceOf;
  for (const NativeTouch& touch : delivered) {
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
      _down.erase(touch.id);
    } else {
      _down[touch.id] = touch;
    }
  }
  // Forgetting the distance here keeps a new pair from being compared with an earlier one.
  if (_down.size() != 2) {
    _lastDistance = 0.0;
    return;
  }
  const double distance = distanceOf(_down);
  // A new pair starts from its first distance; a pinch from a zero distance has no factor.
  if (phase == TouchPhase::Moved && _lastDistance > 0.0 && distance > 0.0 && _delegate != nullptr) {
    const NativeTouch& a = _down.begin()->second;
    const NativeTouch& b = std::next(_down.begin())->second;
    // From 100 to 150 points apart gives 1.5.
    _delegate->pinchZoom((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, distance / _lastDistance);
  }
  _lastDistance = distance;
}

}  // namespace ax
