#pragma once

#include "base/EventKeyboard.h"
#include "base/EventListener.h"

namespace ax {

// Listens to key presses and releases ("__ax_keyboard").
class EventListenerKeyboard : public EventListener {
public:
    static constexpr std::string_view LISTENER_ID = "__ax_keyboard";

    static EventListenerKeyboard* create();

    bool init();

    // Available when either callback is set.
    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() = default;
};

}  // namespace ax
