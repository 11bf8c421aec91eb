#pragma once

#include "base/ActionInterval.h"
#include "base/Color3B.h"

#include <cstdint>

namespace ax {

// Tints the node's colour to a value over the duration.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    bool initWithDuration(float duration, const Color3B& color);

    TintTo* clone() const override;
    // Null: a tint to a colour has no reverse.
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;

private:
    Color3B _to;
    Color3B _from;
};

}  // namespace ax
