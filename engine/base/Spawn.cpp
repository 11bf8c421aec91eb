/*
 * Plays two actions side by side by handing both the same t. Because t is a fraction of one shared
 * duration, initWithTwoActions first pads the shorter action to the length of the longer one;
 * start, stop and update then just forward to both children. Lists become nested pairs, and a pair
 * retains its two children until its destructor runs.
 */
#include "base/Spawn.h"

#include "base/DelayTime.h"
#include "base/ExtraAction.h"
#include "base/Log.h"
#include "base/Sequence.h"

namespace ax {

Spawn* Spawn::create(const RefVector<FiniteTimeAction*>& actions)
{
    if (actions.empty()) {
        return nullptr;
    }
    if (actions.size() == 1) {
        return createWithTwoActions(actions.at(0), ExtraAction::create());
    }
    FiniteTimeAction* chain = actions.at(0);
    for (size_t i = 1; i < actions.size(); ++i) {
        chain = createWithTwoActions(chain, actions.at(i));
    }
    return static_cast<Spawn*>(chain);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    auto* spawn = new Spawn();
    return detail::autoreleaseIf(spawn, spawn->initWithTwoActions(one, two));
}

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    if (one == nullptr || two == nullptr) {
        log(LogLevel::Error, "{}Spawn::initWithTwoActions error: action is nullptr!\n");
        return false;
    }
    const float d1 = one->getDuration();
    const float d2 = two->getDuration();
    initWithDuration(d1 > d2 ? d1 : d2);
    _one = one;
    _two = two;
    // Durations 3 and 1 turn the second action into a Sequence of itself and a delay of 2. Without
    // the padding, the shared t would stretch the shorter action over the whole duration.
    if (d1 > d2) {
        _two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        _one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    }
    // Retaining comes after the padding, so a wrapper is what is held here, and it retains the
    // original action itself.
    _one->retain();
    _two->retain();
    return true;
}

Spawn::~Spawn()
{
    if (_one != nullptr) {
        _one->release();
    }
    if (_two != nullptr) {
        _two->release();
    }
}

Spawn* Spawn::clone() const
{
    if (_one == nullptr || _two == nullptr) {
        return nullptr;
    }
    return createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const
{
    if (_one == nullptr || _two == nullptr) {
        return nullptr;
    }
    // Reversing a padded child swaps its two parts, so the shorter action now waits first and
    // plays at the end.
    return createWithTwoActions(_one->reverse(), _two->reverse());
}

void Spawn::startWithTarget(Node* target)
{
    if (target == nullptr) {
        log(LogLevel::Error, "{}Spawn::startWithTarget error: target is nullptr!\n");
        return;
    }
    if (_one == nullptr || _two == nullptr) {
        log(LogLevel::Error, "{}Spawn::startWithTarget error: _one or _two is nullptr!\n");
        return;
    }
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    if (_one != nullptr) {
        _one->stop();
    }
    if (_two != nullptr) {
        _two->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    if (_one != nullptr) {
        _one->update(t);
    }
    if (_two != nullptr) {
        _two->update(t);
    }
}

}  // namespace ax
