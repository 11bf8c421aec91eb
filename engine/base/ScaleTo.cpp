/*
 * Scales a node to a fixed size: starting records the node's scale and its distance from the end
 * scale, and each update sets start plus a fraction of that distance.
 */
#include "base/ScaleTo.h"

#include "base/Node.h"

namespace ax {

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    auto* action = new ScaleTo();
    return detail::autoreleaseIf(action, action->initWithDuration(duration, Vec3(sx, sy, 1.0f)));
}

bool ScaleTo::initWithDuration(float duration, const Vec3& scale)
{
    ActionInterval::initWithDuration(duration);
    _endScale = scale;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    auto* action = new ScaleTo();
    return detail::autoreleaseIf(action, action->initWithDuration(_duration, _endScale));
}

ScaleTo* ScaleTo::reverse() const { return nullptr; }

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScale = Vec3(target->getScaleX(), target->getScaleY(), target->getScaleZ());
    // Worked out at each start, so a clone needs only duration and end scale. From 2 to 3 the
    // difference is 1, giving 2.5 at t = 0.5.
    _deltaScale = _endScale - _startScale;
}

void ScaleTo::update(float t)
{
    if (_target == nullptr) {
        return;
    }
    _target->setScaleX(_startScale.x + _deltaScale.x * t);
    _target->setScaleY(_startScale.y + _deltaScale.y * t);
    _target->setScaleZ(_startScale.z + _deltaScale.z * t);
}

}  // namespace ax
