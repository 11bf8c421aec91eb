/*
 * Routes each mouse event to one of four callbacks chosen by its event type. The lambda installed
 * by init looks the field up at dispatch time, so callbacks may be set or replaced after creation.
 */
#include "base/EventListenerMouse.h"

#include "base/Autoreleased.h"

namespace ax {

EventListenerMouse* EventListenerMouse::create()
{
    auto* listener = new EventListenerMouse();
    return detail::autoreleaseIf(listener, listener->init());
}

bool EventListenerMouse::init()
{
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) {
        auto* mouse = static_cast<EventMouse*>(event);
        // Points at the field rather than copying the function. It stays null for MOUSE_NONE, so
        // such an event calls nothing, and a field left empty is also passed over.
        const std::function<void(EventMouse*)>* callback = nullptr;
        switch (mouse->getMouseEventType()) {
        case EventMouse::MouseEventType::MOUSE_DOWN: callback = &onMouseDown; break;
        case EventMouse::MouseEventType::MOUSE_UP: callback = &onMouseUp; break;
        case EventMouse::MouseEventType::MOUSE_MOVE: callback = &onMouseMove; break;
        case EventMouse::MouseEventType::MOUSE_SCROLL: callback = &onMouseScroll; break;
        default: break;
        }
        if (callback != nullptr && *callback) {
            (*callback)(mouse);
        }
    });
}

bool EventListenerMouse::checkAvailable() { return true; }

EventListenerMouse* EventListenerMouse::clone()
{
    EventListenerMouse* copy = create();
    // The fields are copied one by one, while the routing lambda stays the one create bound to the
    // copy.
    if (copy != nullptr) {
        copy->onMouseDown = onMouseDown;
        copy->onMouseUp = onMouseUp;
        copy->onMouseMove = onMouseMove;
        copy->onMouseScroll = onMouseScroll;
    }
    return copy;
}

}  // namespace ax
