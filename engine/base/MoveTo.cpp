/*
 * Reuses the relative move for an absolute destination by turning the destination into an offset
 * at start.
 */
#include "base/MoveTo.h"

#include "base/Node.h"

namespace ax {

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return create(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position)
{
    auto* action = new MoveTo();
    return detail::autoreleaseIf(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position)
{
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

MoveTo* MoveTo::reverse() const { return nullptr; }

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Computed at start rather than creation, because the target's position is unknown before.
    // From x = 30 to 100 the delta is 70.
    _positionDelta = _endPosition - target->getPosition3D();
}

}  // namespace ax
