/*
 * Converts the stored view position through the director on each call.
 */
#include "base/EventMouse.h"

#include "base/Director.h"

namespace ax {

Vec2 EventMouse::getLocation() const { return Director::getInstance()->convertToGL(_cursor); }

}  // namespace ax
