/*
 * Repeats an inner interval action on one target without end. The inner action is retained on init
 * and released in the destructor, and step drives it directly, restarting it whenever it finishes.
 */
#include "base/RepeatForever.h"

#include "base/Log.h"

#include <cmath>

namespace ax {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* repeat = new RepeatForever();
    return detail::autoreleaseIf(repeat, repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (action == nullptr) {
        log(LogLevel::Error, "{}RepeatForever::initWithAction error:action is nullptr!\n");
        return false;
    }
    action->retain();
    _innerAction = action;
    return true;
}

RepeatForever::~RepeatForever()
{
    if (_innerAction != nullptr) {
        _innerAction->release();
    }
}

RepeatForever* RepeatForever::clone() const { return create(_innerAction->clone()); }

RepeatForever* RepeatForever::reverse() const { return create(_innerAction->reverse()); }

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::stop() { Action::stop(); }

void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    const float period = _innerAction->getDuration();
    // A zero-length inner action is never restarted, which also keeps fmod from dividing by zero.
    if (_innerAction->isDone() && period > 0.0f) {
        float overshoot = _innerAction->getElapsed() - period;
        // Whole missed cycles are dropped: with period 1 and elapsed 2.5, the overshoot 1.5
        // becomes 0.5, and the new cycle starts half way.
        if (overshoot > period) {
            overshoot = std::fmod(overshoot, period);
        }
        _innerAction->startWithTarget(_target);
        // The restart's first tick updates with 0; the overshoot then advances the new cycle.
        _innerAction->step(0.0f);
        _innerAction->step(overshoot);
    }
}

// Empty because step already advances the inner action.
void RepeatForever::update(float) {}

}  // namespace ax
