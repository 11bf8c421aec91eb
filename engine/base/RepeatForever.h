#pragma once

#include "base/ActionInterval.h"

namespace ax {

// Restarts its inner action whenever it finishes, carrying the frame's overshoot into the new
// cycle. Never done: it runs until removed. Stopping it leaves the inner action as it is.
class RepeatForever : public ActionInterval {
public:
    // Null (logged) for a null action.
    static RepeatForever* create(ActionInterval* action);

    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return _innerAction; }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

public:
    ~RepeatForever() override;

protected:
    RepeatForever() = default;

private:
    ActionInterval* _innerAction = nullptr;
};

}  // namespace ax
