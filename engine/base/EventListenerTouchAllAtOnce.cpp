/*
 * Sets up a listener that has no routing callback, only the four batch callbacks. Availability is
 * therefore judged from those fields alone.
 */
#include "base/EventListenerTouchAllAtOnce.h"

#include "base/Autoreleased.h"

namespace ax {

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* listener = new EventListenerTouchAllAtOnce();
    return detail::autoreleaseIf(listener, listener->init());
}

bool EventListenerTouchAllAtOnce::init()
{
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // The base check is left out on purpose of the null routing callback: it tests that callback
    // and would reject every listener of this kind.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    EventListenerTouchAllAtOnce* copy = create();
    if (copy != nullptr) {
        copy->onTouchesBegan = onTouchesBegan;
        copy->onTouchesMoved = onTouchesMoved;
        copy->onTouchesEnded = onTouchesEnded;
        copy->onTouchesCancelled = onTouchesCancelled;
    }
    return copy;
}

}  // namespace ax
