#pragma once

#include "base/Object.h"
#include "base/Vec2.h"

#include <cstdint>

namespace ax {

// One finger on the screen. Positions are in view coordinates; getLocation and
// getPreviousLocation convert them to the engine's coordinates through the director.
class Touch : public Object {
public:
    Touch() = default;

    // Records a new position. The first call also fixes the start point, so after it start,
    // current and previous positions are equal; later calls move previous and current only.
    void setTouchInfo(int32_t id, float x, float y, float force = 0.0f, float maxForce = 0.0f);

    int32_t getId() const { return _id; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    const Vec2& getLocationInView() const { return _point; }
    const Vec2& getPreviousLocationInView() const { return _prevPoint; }
    const Vec2& getStartLocationInView() const { return _startPoint; }
    // Pressure; 0 when the platform reports none.
    float getCurrentForce() const { return _curForce; }
    float getMaxForce() const { return _maxForce; }

private:
    int32_t _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
    float _curForce = 0.0f;
    float _maxForce = 0.0f;
};

}  // namespace ax
