/*
 * Wraps an interval action so that it receives eased progress. The ease copies the inner duration
 * and is stepped itself; its update then passes the changed progress to the inner action, which is
 * started and stopped along with it. One reference to the inner action is held from a successful
 * init until destruction.
 */
#include "base/ActionEase.h"

#include "base/Log.h"

namespace ax {

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (action == nullptr) {
        return false;
    }
    initWithDuration(action->getDuration());
    action->retain();
    _inner = action;
    return true;
}

ActionEase::~ActionEase()
{
    if (_inner != nullptr) {
        _inner->release();
    }
}

void ActionEase::startWithTarget(Node* target)
{
    // Checked before the base class starts, so a refused start leaves both actions untouched.
    if (target == nullptr || _inner == nullptr) {
        log(LogLevel::Error, "{}ActionEase::startWithTarget error: target or _inner is nullptr!\n");
        return;
    }
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    if (_inner != nullptr) {
        _inner->stop();
    }
    ActionInterval::stop();
}

// Requires an earlier successful initWithAction, since the inner action is used unchecked.
void ActionEase::update(float t) { _inner->update(t); }

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    if (!ActionEase::initWithAction(action)) {
        return false;
    }
    _period = period;
    return true;
}

EaseBezierAction* EaseBezierAction::create(ActionInterval* action)
{
    return detail::createEase<EaseBezierAction>(action);
}

ActionEase* EaseBezierAction::clone() const
{
    if (_inner == nullptr) {
        return nullptr;
    }
    // The inner clone may be null, in which case create returns null too. Otherwise the new ease
    // has all parameters at 0 until they are copied over.
    EaseBezierAction* copy = create(_inner->clone());
    if (copy != nullptr) {
        copy->setBezierParameters(_p0, _p1, _p2, _p3);
    }
    return copy;
}

ActionEase* EaseBezierAction::reverse() const
{
    if (_inner == nullptr) {
        return nullptr;
    }
    EaseBezierAction* reversed = create(_inner->reverse());
    if (reversed != nullptr) {
        reversed->setBezierParameters(_p3, _p2, _p1, _p0);
    }
    return reversed;
}

void EaseBezierAction::update(float t) { _inner->update(tween::bezier(_p0, _p1, _p2, _p3, t)); }

void EaseBezierAction::setBezierParameters(float p0, float p1, float p2, float p3)
{
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

}  // namespace ax
