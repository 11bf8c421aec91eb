// How the systems ask whether one hex sees another: a trace from a hex at a hill level to a hex
// at a hill level. The composition root binds it to the game rules' line-of-sight rule; tests
// hand in a fake.
#pragma once

#include <cstdint>
#include <functional>

namespace systems {

// True when sight from (fromHex, fromLevel) to (toHex, toLevel) is clear.
using SightLine = std::function<bool(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel)>;

} // namespace systems
