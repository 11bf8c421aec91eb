#pragma once

#include "base/Event.h"

#include <string>
#include <string_view>

namespace ax {

// A named event; the name is the listener id it is dispatched to. The engine posts the
// director's frame events ("director_before_update", ...) and the font atlas events this way.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string_view eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

    const std::string& getEventName() const { return _eventName; }
    // Caller's data for the listeners; not owned.
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

private:
    void* _userData = nullptr;
    std::string _eventName;
};

}  // namespace ax
