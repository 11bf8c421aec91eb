/*
 * Turns wheel notches into points axis by axis, taking each flip and each factor from the config
 * anew at every call.
 */
#include "menuui/WheelAmount.h"

#include "core/Config.h"
#include "utils/Log.h"

#include <cmath>

namespace menuui {

namespace {
float sensitivity(core::Config& config, const char* name)
{
    const float value = config.getFloat(name);
    if (std::isfinite(value))
        return value;
    logger_log(LOGGER_WARNING, "Wheel: setting '%s' is not a number; the wheel does not move that way", name);
    return 0.0f;
}
} // namespace

ax::Vec2 wheelAmount(core::Config& config, ax::Vec2 notches)
{
    if (config.getBool("invert-scroll-x"))
        notches.x = -notches.x;
    if (config.getBool("invert-scroll-y"))
        notches.y = -notches.y;
    // With the y flip on and a sensitivity of 20, -3 notches become 3 and then 60 points.
    return {notches.x * sensitivity(config, "scroll-sensitivity-x"), notches.y * sensitivity(config, "scroll-sensitivity-y")};
}

} // namespace menuui
