#pragma once

#include "base/ActionInterval.h"
#include "base/Vec3.h"

namespace ax {

// Turns the node by an angle (degrees) over the duration; x turns the rotation skew X, y the
// rotation skew Y.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    static RotateBy* create(float duration, float angleX, float angleY);

    bool initWithDuration(float duration, float angleX, float angleY);

    RotateBy* clone() const override;
    // The same turn the other way.
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;

private:
    Vec3 _deltaAngle;
    Vec3 _startAngle;
};

}  // namespace ax
