/*
 * Makes an interval action whose update does nothing, so it just lets its duration pass; clone and
 * reverse both build an equal delay.
 */
#include "base/DelayTime.h"

namespace ax {

DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime();
    return detail::autoreleaseIf(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(_duration); }

DelayTime* DelayTime::reverse() const { return create(_duration); }

void DelayTime::update(float) {}

}  // namespace ax
