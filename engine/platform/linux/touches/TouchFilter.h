// Which touches of a delivery reach a view. A view with multiple touch enabled receives every
// touch. Otherwise it receives only one finger at a time, as a phone's window system does: the
// first finger that begins while none is tracked, for its whole life; fingers that begin while
// it is down are ignored until they lift, even after it has lifted.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/linux/touches/NativeTouch.h"

namespace ax {

class TouchFilter {
public:
  void setMultipleTouchEnabled(bool enabled) { _multipleTouchEnabled = enabled; }
  bool isMultipleTouchEnabled() const { return _multipleTouchEnabled; }

  // The touches of one delivery that the view receives, in the delivery's order.
  std::vector<NativeTouch> filter(TouchPhase phase, const std::vector<NativeTouch>& touches);

private:
  bool _multipleTouchEnabled = false;
  bool _tracking = false;
  intptr_t _trackedId = 0;
  std::set<intptr_t> _ignoredIds;
};

}  // namespace ax
