#pragma once

#include "base/Event.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ax {

class Touch;

// One phase of one or more touches. The event does not retain its touches: the poster keeps
// them alive for the dispatch.
class EventTouch : public Event {
public:
    // Room for 15 touches, the most the view tracks at once.
    static constexpr size_t MAX_TOUCHES = 15;

    enum class EventCode : int32_t {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    // The poster sets the code and the touches before dispatching.
    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

}  // namespace ax
