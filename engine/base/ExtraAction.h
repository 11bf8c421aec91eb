#pragma once

#include "base/FiniteTimeAction.h"

namespace ax {

// An action that takes no time and does nothing: done as soon as it is stepped. It fills the
// second place of a sequence made from a single action.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    bool isDone() const override { return true; }
    void step(float dt) override;
    void update(float t) override;

protected:
    ExtraAction() = default;
};

}  // namespace ax
