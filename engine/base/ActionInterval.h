#pragma once

#include "base/FiniteTimeAction.h"

namespace ax {

// An action that runs over its duration. Stepping rule: the first step after a start updates
// with 0 (its dt is dropped); later steps add their dt; progress = elapsed / duration clamped to
// [0, 1]; the step on which the elapsed time reaches the duration updates with exactly 1 and
// makes the action done. A zero duration updates with 1 and is done on the first step.
class ActionInterval : public FiniteTimeAction {
public:
    // Stores the duration as given (zero and negative included); always succeeds.
    bool initWithDuration(float duration);

    // Seconds since the first step.
    float getElapsed() const { return _elapsed; }

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
    bool _done = false;
};

}  // namespace ax
