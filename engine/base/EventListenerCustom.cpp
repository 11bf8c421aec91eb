/*
 * Builds a listener whose routing callback forwards each event to onCustomEvent, with the event
 * name doubling as the listener id. Event data is cast without a check, so what is dispatched
 * under that id must be an EventCustom.
 */
#include "base/EventListenerCustom.h"

#include "base/Autoreleased.h"
#include "base/EventCustom.h"

namespace ax {

EventListenerCustom* EventListenerCustom::create(std::string_view eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* listener = new EventListenerCustom();
    return detail::autoreleaseIf(listener, listener->init(eventName, callback));
}

bool EventListenerCustom::init(std::string_view eventName, const std::function<void(EventCustom*)>& callback)
{
    onCustomEvent = callback;
    // The routing callback reads the current field, so later assignments take effect.
    return EventListener::init(Type::CUSTOM, eventName, [this](Event* event) {
        if (onCustomEvent) {
            onCustomEvent(static_cast<EventCustom*>(event));
        }
    });
}

bool EventListenerCustom::checkAvailable() { return EventListener::checkAvailable() && onCustomEvent; }

// Goes through create so the copy's routing lambda captures the copy; a copied _onEvent would
// still call this listener.
EventListenerCustom* EventListenerCustom::clone() { return create(_listenerID, onCustomEvent); }

}  // namespace ax
