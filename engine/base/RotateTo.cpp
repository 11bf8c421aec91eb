/*
 * Turns a node to a given angle: starting reads the node's skews and fixes a signed difference per
 * axis, and each update sets start plus a fraction of that difference.
 */
#include "base/RotateTo.h"

#include "base/Node.h"

#include <cmath>

namespace ax {

namespace {

// Brings the start inside (-360, 360) and picks the shorter direction to the destination.
void shortestTurn(float& start, float destination, float& difference)
{
    // fmod keeps the sign of its first argument, so 450 becomes 90 and -450 becomes -90.
    start = start > 0.0f ? std::fmod(start, 360.0f) : std::fmod(start, -360.0f);
    difference = destination - start;
    // From 350 to 10 the difference is -340, which becomes 20. At most one turn is corrected, so
    // the result is sure to lie within ±180 only for destinations in that range.
    if (difference > 180.0f) {
        difference -= 360.0f;
    }
    if (difference < -180.0f) {
        difference += 360.0f;
    }
}

}  // namespace

RotateTo* RotateTo::create(float duration, float angle)
{
    auto* action = new RotateTo();
    return detail::autoreleaseIf(action, action->initWithDuration(duration, Vec3(angle, angle, 0.0f)));
}

bool RotateTo::initWithDuration(float duration, const Vec3& angle)
{
    ActionInterval::initWithDuration(duration);
    _dstAngle = angle;
    return true;
}

RotateTo* RotateTo::clone() const
{
    auto* action = new RotateTo();
    return detail::autoreleaseIf(action, action->initWithDuration(_duration, _dstAngle));
}

RotateTo* RotateTo::reverse() const { return nullptr; }

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle.x = target->getRotationSkewX();
    _startAngle.y = target->getRotationSkewY();
    shortestTurn(_startAngle.x, _dstAngle.x, _diffAngle.x);
    shortestTurn(_startAngle.y, _dstAngle.y, _diffAngle.y);
}

void RotateTo::update(float t)
{
    if (_target != nullptr) {
        applyRotation(_target, _startAngle, _diffAngle, t);
    }
}

void RotateTo::applyRotation(Node* target, const Vec3& start, const Vec3& difference, float t)
{
    // One angle can stand for both axes only if starts and differences match exactly; equal
    // differences from unequal starts still need two skews.
    if (start.x == start.y && difference.x == difference.y) {
        target->setRotation(start.x + difference.x * t);
    } else {
        target->setRotationSkewX(start.x + difference.x * t);
        target->setRotationSkewY(start.y + difference.y * t);
    }
}

}  // namespace ax
