#pragma once

#include "base/MoveBy.h"
#include "base/Vec2.h"

namespace ax {

// Moves the node to a position over the duration; the delta is taken when the action starts.
class MoveTo : public MoveBy {
public:
    // A 2D position moves the node's z to 0.
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    bool initWithDuration(float duration, const Vec3& position);

    MoveTo* clone() const override;
    // Null: a move to a point has no reverse.
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

private:
    Vec3 _endPosition;
};

}  // namespace ax
