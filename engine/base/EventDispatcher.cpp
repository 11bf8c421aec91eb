#include "base/EventDispatcher.h"

namespace ax {

void EventDispatcher::setDirtyForNode(Node* node) {}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {}

void EventDispatcher::dispatchEvent(Event* event) {}

void EventDispatcher::removeAllEventListeners() {}

}  // namespace ax
