/*
 * Turns a node by a fixed amount: the start skews are read when the action starts, and each update
 * sets start plus a fraction of the turn through RotateTo::applyRotation.
 */
#include "base/RotateBy.h"

#include "base/Node.h"
#include "base/RotateTo.h"

namespace ax {

RotateBy* RotateBy::create(float duration, float angle) { return create(duration, angle, angle); }

RotateBy* RotateBy::create(float duration, float angleX, float angleY)
{
    auto* action = new RotateBy();
    return detail::autoreleaseIf(action, action->initWithDuration(duration, angleX, angleY));
}

bool RotateBy::initWithDuration(float duration, float angleX, float angleY)
{
    ActionInterval::initWithDuration(duration);
    _deltaAngle = Vec3(angleX, angleY, 0.0f);
    return true;
}

RotateBy* RotateBy::clone() const { return create(_duration, _deltaAngle.x, _deltaAngle.y); }

RotateBy* RotateBy::reverse() const { return create(_duration, -_deltaAngle.x, -_deltaAngle.y); }

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle.x = target->getRotationSkewX();
    _startAngle.y = target->getRotationSkewY();
}

void RotateBy::update(float t)
{
    if (_target != nullptr) {
        // Computed from the stored start, not the node's present angle, so steps add no drift:
        // start 30 and delta 90 give 75 at t = 0.5.
        RotateTo::applyRotation(_target, _startAngle, _deltaAngle, t);
    }
}

}  // namespace ax
