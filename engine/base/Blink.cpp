/*
 * Drives a node's visibility from an interval action's progress. Starting records whether the node
 * was visible, each update picks hidden or shown from the position inside the current slice, and
 * stopping writes the recorded state back.
 */
#include "base/Blink.h"

#include "base/Log.h"
#include "base/Node.h"

#include <cmath>

namespace ax {

Blink* Blink::create(float duration, int blinks)
{
    auto* action = new Blink();
    return detail::autoreleaseIf(action, action->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, int blinks)
{
    if (blinks < 0) {
        log(LogLevel::Error, "{}Blink::initWithDuration error:blinks should be >= 0\n");
        return false;
    }
    ActionInterval::initWithDuration(duration);
    _times = blinks;
    return true;
}

Blink* Blink::clone() const { return create(_duration, _times); }

Blink* Blink::reverse() const { return create(_duration, _times); }

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startVisible = target->isVisible();
}

void Blink::stop()
{
    // The restore goes through _target, so it comes before the base class stop.
    if (_target != nullptr) {
        _target->setVisible(_startVisible);
    }
    ActionInterval::stop();
}

void Blink::update(float t)
{
    if (_target == nullptr || isDone()) {
        return;
    }
    // With 0 blinks the slice is infinite: the node stays hidden until the action stops.
    const float slice = 1.0f / static_cast<float>(_times);
    // With 2 blinks slice is 0.5: t = 0.6 leaves 0.1, hidden; t = 0.9 leaves 0.4, shown.
    const float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2.0f);
}

}  // namespace ax
