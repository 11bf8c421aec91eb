#pragma once

#include "base/ActionInterval.h"
#include "base/Vec3.h"

namespace ax {

// Turns the node to an angle (degrees) over the duration, the shorter way round. x is the
// rotation skew X, y the rotation skew Y.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);

    bool initWithDuration(float duration, const Vec3& angle);

    RotateTo* clone() const override;
    // Null: a turn to an angle has no reverse.
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Sets start + difference × t: one rotation when both axes agree, else the two skews.
    // Shared with RotateBy.
    static void applyRotation(Node* target, const Vec3& start, const Vec3& difference, float t);

protected:
    RotateTo() = default;

private:
    Vec3 _dstAngle;
    Vec3 _startAngle;
    Vec3 _diffAngle;
};

}  // namespace ax
