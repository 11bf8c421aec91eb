#pragma once

#include "base/ActionInterval.h"

namespace ax {

// Takes its duration and changes nothing: a pause in a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    // A delay of the same length.
    DelayTime* reverse() const override;
    void update(float t) override;

protected:
    DelayTime() = default;
};

}  // namespace ax
