/*
 * Interpolates opacity from the value the node has at start to a fixed target. startWithTarget
 * must run before update, as it records the starting opacity.
 */
#include "base/FadeTo.h"

#include "base/Node.h"

#include <algorithm>

namespace ax {

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new FadeTo();
    return detail::autoreleaseIf(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

// Carries the duration and target only; the starting opacity is read again when the copy starts.
FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }

FadeTo* FadeTo::reverse() const { return nullptr; }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        _fromOpacity = target->getOpacity();
    }
}

void FadeTo::update(float t)
{
    if (_target != nullptr) {
        _target->setOpacity(interpolateByte(_fromOpacity, _toOpacity, t));
    }
}

uint8_t FadeTo::interpolateByte(uint8_t from, uint8_t to, float t)
{
    // The difference is a signed int, so fading down works: 200 to 100 at t = 0.5 gives 150. From
    // 0 to 255 at t = 1.2 gives 306, which is clamped to 255.
    const float value = static_cast<float>(from) + static_cast<float>(to - from) * t;
    const float clamped = std::clamp(value, 0.0f, 255.0f);
    return static_cast<uint8_t>(clamped);
}

}  // namespace ax
