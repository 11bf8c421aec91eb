/*
 * Keeps the first, previous and latest positions of a touch and converts them only when they are
 * read.
 */
#include "base/Touch.h"

#include "base/Director.h"

namespace ax {

void Touch::setTouchInfo(int32_t id, float x, float y, float force, float maxForce)
{
    _id = id;
    // Has to come before _point is overwritten, or the previous position would be lost.
    _prevPoint = _point;
    _point = Vec2(x, y);
    _curForce = force;
    _maxForce = maxForce;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_point); }

Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(_prevPoint); }

}  // namespace ax
