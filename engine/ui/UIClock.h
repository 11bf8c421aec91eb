// The clock the widgets sample touch movements with (milliseconds, any origin). It is the
// wall clock unless replaced, so that tests can run inertia on a clock of their own.
#pragma once

#include <cstdint>
#include <functional>

namespace ax::ui::uiclock {

// Milliseconds on the current clock.
std::int64_t nowMilliseconds();
// Replaces the clock; an empty function restores the wall clock.
void setClock(std::function<std::int64_t()> clock);

}  // namespace ax::ui::uiclock
