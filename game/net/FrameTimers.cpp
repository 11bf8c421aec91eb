#include "net/FrameTimers.h"

#include "scripting/Timer.h"

#include <memory>

namespace net {

FrameTimers::~FrameTimers()
{
    for (const int32_t id : m_pending)
        m_timer.cancel(id);
}

int32_t FrameTimers::add(int32_t frames, std::function<void()> callback)
{
    // The id is known only after the add; the callback finds it through a shared cell.
    auto cell = std::make_shared<int32_t>(-1);
    *cell = m_timer.addFrameTimer(frames, [this, cell, callback = std::move(callback)] {
        m_pending.erase(*cell);
        callback();
    });
    m_pending.insert(*cell);
    return *cell;
}

void FrameTimers::cancel(int32_t id)
{
    if (m_pending.erase(id) != 0)
        m_timer.cancel(id);
}

} // namespace net
