#pragma once

#include "base/ActionInterval.h"
#include "base/Vec3.h"

namespace ax {

// Scales the node to (sx, sy, 1) over the duration.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float sx, float sy);

    bool initWithDuration(float duration, const Vec3& scale);

    ScaleTo* clone() const override;
    // Null: a scale to a size has no reverse.
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;

private:
    Vec3 _startScale;
    Vec3 _endScale;
    Vec3 _deltaScale;
};

}  // namespace ax
