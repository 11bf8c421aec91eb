#pragma once

#include "base/EventListener.h"

namespace ax {

class EventCustom;

// Listens to the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(std::string_view eventName, const std::function<void(EventCustom*)>& callback);

    bool init(std::string_view eventName, const std::function<void(EventCustom*)>& callback);

    // Available when the callback is set.
    bool checkAvailable() override;
    EventListenerCustom* clone() override;

    std::function<void(EventCustom*)> onCustomEvent;

protected:
    EventListenerCustom() = default;
};

}  // namespace ax
