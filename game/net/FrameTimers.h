// The frame timers one object has started: each runs once, and every one still pending is
// cancelled when the object goes, so no timer calls into an object that no longer exists.
#pragma once

#include "scripting/Forward.h"

#include <cstdint>
#include <functional>
#include <set>

namespace net {

class FrameTimers {
public:
    explicit FrameTimers(scripting::Timer& timer) : m_timer(timer) {}
    ~FrameTimers();
    FrameTimers(const FrameTimers&) = delete;
    FrameTimers& operator=(const FrameTimers&) = delete;

    // Runs `callback` `frames` frames from now; the id cancels it.
    int32_t add(int32_t frames, std::function<void()> callback);
    // Cancels a pending timer; -1 and ids that already ran do nothing.
    void cancel(int32_t id);
    size_t pending() const { return m_pending.size(); }

private:
    scripting::Timer& m_timer;
    std::set<int32_t> m_pending;
};

} // namespace net
