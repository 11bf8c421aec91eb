/*
 * Sets up the listener that is offered touches singly and copies its claim state when cloned.
 */
#include "base/EventListenerTouchOneByOne.h"

#include "base/Autoreleased.h"

namespace ax {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new EventListenerTouchOneByOne();
    return detail::autoreleaseIf(listener, listener->init());
}

bool EventListenerTouchOneByOne::init()
{
    // No routing callback: the dispatcher calls the touch callbacks itself.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

// Only onTouchBegan counts, because its result decides whether a touch is claimed; the other three
// may stay empty.
bool EventListenerTouchOneByOne::checkAvailable() { return static_cast<bool>(onTouchBegan); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    EventListenerTouchOneByOne* copy = create();
    if (copy != nullptr) {
        copy->onTouchBegan = onTouchBegan;
        copy->onTouchMoved = onTouchMoved;
        copy->onTouchEnded = onTouchEnded;
        copy->onTouchCancelled = onTouchCancelled;
        // Copies pointers only: both lists then name the same Touch objects, and no reference is
        // added.
        copy->_claimedTouches = _claimedTouches;
        copy->_needSwallow = _needSwallow;
    }
    return copy;
}

}  // namespace ax
