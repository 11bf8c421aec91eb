#pragma once

#include "base/ActionInterval.h"

namespace ax {

// Blinks the node `times` times over the duration: in each slice the node is hidden for the
// first half and shown for the second. Stopping restores the visibility it had at start.
class Blink : public ActionInterval {
public:
    // Null (logged) when blinks is negative.
    static Blink* create(float duration, int blinks);

    bool initWithDuration(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Blink() = default;

private:
    int _times = 0;
    bool _startVisible = false;
};

}  // namespace ax
