/*
 * Reads the standard library's steady clock, which never runs backwards, in whole milliseconds.
 */
#include "ai/AIClock.h"

#include <chrono>

namespace ai {

int64_t SteadyAIClock::nowMilliseconds() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

} // namespace ai
