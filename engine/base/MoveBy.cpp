/*
 * Advances a node along a straight offset, in steps that leave room for outside movement between
 * updates.
 */
#include "base/MoveBy.h"

#include "base/Node.h"

namespace ax {

MoveBy* MoveBy::create(float duration, const Vec3& delta)
{
    auto* action = new MoveBy();
    return detail::autoreleaseIf(action, action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec3& delta)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return create(_duration, _positionDelta); }

MoveBy* MoveBy::reverse() const { return create(_duration, -_positionDelta); }

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition3D();
    _previousPosition = _startPosition;
}

// Outside movement since the last update is folded into the start. With start 0 and delta 100, a
// node left at 50 and pushed to 60 gets start 10, so t = 1 ends at 110.
void MoveBy::update(float t)
{
    if (_target == nullptr) {
        return;
    }
    const Vec3 current = _target->getPosition3D();
    _startPosition += current - _previousPosition;
    const Vec3 position = _startPosition + _positionDelta * t;
    _target->setPosition3D(position);
    _previousPosition = position;
}

}  // namespace ax
