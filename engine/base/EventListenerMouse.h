#pragma once

#include "base/EventListener.h"
#include "base/EventMouse.h"

namespace ax {

// Listens to mouse events ("__ax_mouse"). Always available, even with no callback set.
class EventListenerMouse : public EventListener {
public:
    static constexpr std::string_view LISTENER_ID = "__ax_mouse";

    static EventListenerMouse* create();

    bool init();

    bool checkAvailable() override;
    EventListenerMouse* clone() override;

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

protected:
    EventListenerMouse() = default;
};

}  // namespace ax
