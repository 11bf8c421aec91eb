/*
 * Turns one routed keyboard event into a press or a release call. The lambda set in init captures
 * the listener and reads the callback fields at dispatch time, so callbacks assigned after create
 * are used.
 */
#include "base/EventListenerKeyboard.h"

#include "base/Autoreleased.h"

namespace ax {

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new EventListenerKeyboard();
    return detail::autoreleaseIf(listener, listener->init());
}

bool EventListenerKeyboard::init()
{
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) {
        auto* key = static_cast<EventKeyboard*>(event);
        // Binds a reference to the chosen field; an empty one is skipped, since calling it would
        // throw.
        const auto& callback = key->isPressed() ? onKeyPressed : onKeyReleased;
        if (callback) {
            callback(key->getKeyCode(), event);
        }
    });
}

bool EventListenerKeyboard::checkAvailable() { return onKeyPressed || onKeyReleased; }

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    EventListenerKeyboard* copy = create();
    if (copy != nullptr) {
        copy->onKeyPressed = onKeyPressed;
        copy->onKeyReleased = onKeyReleased;
    }
    return copy;
}

}  // namespace ax
