/*
 * Reserves the touch list up front, so filling it needs no growth.
 */
#include "base/EventTouch.h"

namespace ax {

EventTouch::EventTouch() : Event(Type::TOUCH) { _touches.reserve(MAX_TOUCHES); }

}  // namespace ax
