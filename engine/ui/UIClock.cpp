/*
 * Keeps one replaceable time source and falls back to the system time while it is empty.
 */
#include "ui/UIClock.h"

#include <utility>

#include "base/Utils.h"

namespace ax::ui::uiclock {

namespace uiclockstate {
std::function<std::int64_t()>& clock() {
    // Built on first use, so calls during static initialisation find it ready.
    static std::function<std::int64_t()> current;
    return current;
}
}  // namespace uiclockstate

std::int64_t nowMilliseconds() {
    const auto& clock = uiclockstate::clock();
    return clock ? clock() : ax::utils::getTimeInMilliseconds();
}

void setClock(std::function<std::int64_t()> clock) { uiclockstate::clock() = std::move(clock); }

}  // namespace ax::ui::uiclock
