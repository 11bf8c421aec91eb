#pragma once

#include "base/EventListener.h"

#include <vector>

namespace ax {

class Touch;

// Sees all touches of an event at once ("__ax_touch_all_at_once"): the touches that no
// one-by-one listener swallowed. Available when any callback is set.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static constexpr std::string_view LISTENER_ID = "__ax_touch_all_at_once";

    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    bool init();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce() = default;
};

}  // namespace ax
