#include "base/ActionInterval.h"

#include <cmath>

namespace ax {

bool ActionInterval::initWithDuration(float duration)
{
    _duration = duration;
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt)
{
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // fmin/fmax return the number when the other side is NaN: a zero-duration interval
    // (0 / 0 on its first step) is updated with 1 at once.
    const float t = std::fmax(std::fmin(_elapsed / _duration, 1.0f), 0.0f);
    update(t);
    _done = _elapsed >= _duration;
}

}  // namespace ax
