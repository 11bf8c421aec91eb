#pragma once

#include "base/ActionInterval.h"
#include "base/RefVector.h"

namespace ax {

// Runs two actions at the same time on the same node, for the longer of their durations; the
// shorter one is lengthened with a DelayTime so that both end together.
class Spawn : public ActionInterval {
public:
    // From a list, nesting pairs to the left: null (silently) when empty; a single action is
    // paired with an ExtraAction; a null element fails its pair, which is logged.
    static Spawn* create(const RefVector<FiniteTimeAction*>& actions);
    // One pair; null, logged, when either is null.
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

public:
    ~Spawn() override;

protected:
    Spawn() = default;

private:
    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

}  // namespace ax
