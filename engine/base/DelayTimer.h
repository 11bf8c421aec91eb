// One-shot delay timers on the director's scheduler, identified by a number.
//
//   auto id = ax::stimer::delay(0.6f, [] { ... });   // fires once, 0.6 s of frame time later
//   ax::stimer::kill(id);                             // unless killed first
//
// Timers of one group flag share one scheduler target. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace ax::stimer {

using TIMER_ID = uint64_t;

// Schedules `callback` once after `seconds`; returns its id, or 0 (and schedules nothing)
// when `seconds` is not above 0.
TIMER_ID delay(float seconds, std::function<void()> callback, bool group = false);
// Removes the timer if it has not fired yet; nothing for an id that fired or never existed.
void kill(TIMER_ID id, bool group = false);

}  // namespace ax::stimer
