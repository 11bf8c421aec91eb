#pragma once

#include "base/ActionInterval.h"
#include "base/Vec3.h"

namespace ax {

// Moves the node by a delta over the duration. Moves add up: whatever else moved the node
// since the last update (another action, game code) stays in effect.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec3& delta);

    bool initWithDuration(float duration, const Vec3& delta);

    MoveBy* clone() const override;
    // The same move with the delta negated.
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    Vec3 _positionDelta;
    Vec3 _startPosition;
    Vec3 _previousPosition;
};

}  // namespace ax
