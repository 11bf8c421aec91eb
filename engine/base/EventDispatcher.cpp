#include "base/EventDispatcher.h"

#include "base/Event.h"

namespace ax {

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::dispatchEvent(Event*) {}

void EventDispatcher::removeAllEventListeners() {}

}  // namespace ax
