// Where the computer player reports how long it thought, so that frame-time statistics can leave
// that time out. The session's performance monitor implements it.
#pragma once

#include <cstdint>

namespace ai {

class ThinkingTimeMonitor {
public:
    // A wake-up begins to choose an order (a monitor that measures real time starts its watch).
    virtual void thinkingStarted() {}
    virtual void setAIThinkingTime(int64_t milliseconds) = 0;

protected:
    ~ThinkingTimeMonitor() = default;
};

} // namespace ai
