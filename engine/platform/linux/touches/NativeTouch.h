// Touches as the Linux stand-in's window system reports them, and the phases they come in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ax {

// One finger: an identity that stays the same while the finger is down, its position in the
// view in points (origin top-left, y downwards) and its pressure (0 when not reported).
struct NativeTouch {
  intptr_t id = 0;
  double x = 0.0;
  double y = 0.0;
  double force = 0.0;
  double maximumPossibleForce = 0.0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// "began", "moved", "ended", "cancelled"; nothing for any other text.
std::optional<TouchPhase> touchPhaseFromName(std::string_view name);

}  // namespace ax
