/*
 * Builds chains of actions as nested pairs and plays each pair on one clock running from 0 to 1.
 * The factories fold their list from the left, and a pair retains both children until its
 * destructor releases them. startWithTarget must come before update: it works out `_split` and
 * resets `_last`, the index of the child in progress, or -1 for none. update then picks a child
 * from t, finishes the one being left and passes on a rescaled time.
 */
#include "base/Sequence.h"

#include "base/ExtraAction.h"
#include "base/Log.h"

#include <cfloat>

namespace ax {

Sequence* Sequence::createFromList(std::initializer_list<FiniteTimeAction*> actions)
{
    auto it = actions.begin();
    FiniteTimeAction* first = *it++;
    if (first == nullptr) {
        return nullptr;
    }
    // A lone action still needs a partner, since a pair refuses null, so an ExtraAction fills the
    // second slot.
    if (it == actions.end() || *it == nullptr) {
        return createWithTwoActions(first, ExtraAction::create());
    }
    FiniteTimeAction* chain = first;
    for (; it != actions.end() && *it != nullptr; ++it) {
        chain = createWithTwoActions(chain, *it);
    }
    // The cast holds because the loop ran at least once, so chain is a Sequence or null and no
    // longer the bare first action.
    return static_cast<Sequence*>(chain);
}

Sequence* Sequence::create(const RefVector<FiniteTimeAction*>& actions)
{
    if (actions.empty()) {
        return nullptr;
    }
    if (actions.size() == 1) {
        return createWithTwoActions(actions.at(0), ExtraAction::create());
    }
    FiniteTimeAction* chain = actions.at(0);
    for (size_t i = 1; i < actions.size(); ++i) {
        // A failed pair yields null, which fails every later pair in turn.
        chain = createWithTwoActions(chain, actions.at(i));
    }
    return static_cast<Sequence*>(chain);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    auto* sequence = new Sequence();
    return detail::autoreleaseIf(sequence, sequence->initWithTwoActions(first, second));
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (first == nullptr || second == nullptr) {
        log(LogLevel::Error, "{}Sequence::initWithTwoActions error: action is nullptr!!\n");
        return false;
    }
    initWithDuration(first->getDuration() + second->getDuration());
    _actions[0] = first;
    _actions[1] = second;
    first->retain();
    second->retain();
    return true;
}

Sequence::~Sequence()
{
    for (FiniteTimeAction* action : _actions) {
        if (action != nullptr) {
            action->release();
        }
    }
}

Sequence* Sequence::clone() const
{
    if (_actions[0] == nullptr || _actions[1] == nullptr) {
        return nullptr;
    }
    return create(_actions[0]->clone(), _actions[1]->clone(), nullptr);
}

Sequence* Sequence::reverse() const
{
    if (_actions[0] == nullptr || _actions[1] == nullptr) {
        return nullptr;
    }
    return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target)
{
    if (target == nullptr) {
        log(LogLevel::Error, "{}Sequence::startWithTarget error: target is nullptr!\n");
        return;
    }
    if (_actions[0] == nullptr || _actions[1] == nullptr) {
        log(LogLevel::Error, "{}Sequence::startWithTarget error: _actions[0] or _actions[1] is nullptr!\n");
        return;
    }
    // A total near zero skips the division and leaves `_split` as it was, 0 on a new object, so
    // update goes straight to the second action. Durations 1 and 3 give 1 / 4 = 0.25.
    if (_duration > FLT_EPSILON) {
        const float firstDuration = _actions[0]->getDuration();
        _split = firstDuration > FLT_EPSILON ? firstDuration / _duration : 0.0f;
    }
    ActionInterval::startWithTarget(target);
    _last = -1;
}

void Sequence::stop()
{
    // Only the child in progress is stopped, since update has already stopped the first one at the
    // handover.
    if (_last != -1 && _actions[_last] != nullptr) {
        _actions[_last]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    int found = 0;
    float newT = 0.0f;
    // With `_split` 0.25, t = 0.125 gives the first action 0.5, and t = 0.5 gives the second 0.25
    // / 0.75, about 0.33. The tests against 0 and 1 keep the divisors from being zero.
    if (t < _split) {
        found = 0;
        newT = _split != 0.0f ? t / _split : 1.0f;
    } else {
        found = 1;
        newT = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
    }

    if (found == 1) {
        if (_last == -1) {
            // The first action was skipped in one jump: run it to its end now.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Time ran backwards: rewind the second action.
        _actions[1]->update(0.0f);
        _actions[1]->stop();
    }

    if (found == _last && _actions[found]->isDone()) {
        return;
    }
    if (found != _last) {
        _actions[found]->startWithTarget(_target);
    }
    _actions[found]->update(newT);
    _last = found;
}

}  // namespace ax
