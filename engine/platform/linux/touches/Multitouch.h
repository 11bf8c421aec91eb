// The pinch recogniser of the Linux stand-in: it watches the touch deliveries of the view and,
// while exactly two fingers are down and one of them moves, tells its delegate where the pinch is
// (the midpoint of the two fingers in the view, points, origin top-left) and by what factor the
// distance between them changed since the previous report, as a phone's pinch recogniser does
// when its scale is reset to 1 after every report.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/linux/touches/NativeTouch.h"

namespace ax {

class GestureDelegate {
public:
  virtual void pinchZoom(double x, double y, double scale) = 0;

protected:
  ~GestureDelegate() = default;
};

class Multitouch {
public:
  // Null: no delegate, nothing reported.
  void setDelegate(GestureDelegate* delegate) { _delegate = delegate; }
  // One delivery of the view's touches.
  void touches(TouchPhase phase, const std::vector<NativeTouch>& touches);

private:
  GestureDelegate* _delegate = nullptr;
  std::map<intptr_t, NativeTouch> _down; // by id: ordered, so the pair is always the same two
  double _lastDistance = 0.0;
};

}  // namespace ax
