/*
 * Matches a phase word against a constant table by exact, case-sensitive comparison, so "Began" or
 * a word with a space after it gives nothing.
 */
#include "platform/linux/touches/NativeTouch.h"

#include <array>
#include <utility>

namespace ax {

std::optional<TouchPhase> touchPhaseFromName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, TouchPhase>, 4> names{{
      {"began", TouchPhase::Began},
      {"moved", TouchPhase::Moved},
      {"ended", TouchPhase::Ended},
      {"cancelled", TouchPhase::Cancelled},
  }};
  for (const auto& [text, phase] : names) {
    if (text == name) {
      return phase;
    }
  }
  return std::nullopt;
}

}  // namespace ax
