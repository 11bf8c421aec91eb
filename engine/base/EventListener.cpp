/*
 * Puts a listener into its starting state: unregistered, not paused and enabled.
 */
#include "base/EventListener.h"

namespace ax {

bool EventListener::init(Type type, std::string_view listenerID, std::function<void(Event*)> callback)
{
    _onEvent = std::move(callback);
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = false;
    _isEnabled = true;
    return true;
}

// An empty callback still passes init, which returns true regardless; here it gives false.
bool EventListener::checkAvailable() { return static_cast<bool>(_onEvent); }

}  // namespace ax
