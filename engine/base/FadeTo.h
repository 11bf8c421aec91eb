#pragma once

#include "base/ActionInterval.h"

#include <cstdint>

namespace ax {

// Fades the node's opacity to a value over the duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    bool initWithDuration(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    // Null: a fade to a value has no reverse.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // from + (to - from) × t, truncated toward zero and kept within 0..255 (an easing curve
    // that overshoots must not wrap the byte round).
    static uint8_t interpolateByte(uint8_t from, uint8_t to, float t);

protected:
    FadeTo() = default;

private:
    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
};

}  // namespace ax
