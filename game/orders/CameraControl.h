// What the dispatcher asks of the map camera (the HUD's camera handler implements it): before a
// computer or remote move is played out where the local player could miss it, the camera pans
// onto it.
#pragma once

#include "base/Vec2.h"

#include <cstdint>
#include <vector>

namespace orders {

class CameraControl {
public:
    // Whether the map point lies in the part of the map the view shows.
    virtual bool isPointVisible(ax::Vec2 point) const = 0;
    // The nearest camera position at which every point lies at least `margin` map units inside the view.
    virtual ax::Vec2 fitPointsInView(const std::vector<ax::Vec2>& points, float margin) const = 0;
    // Starts moving `side`'s camera to `position`.
    virtual void startPan(uint32_t side, ax::Vec2 position) = 0;
    // True until the pan has arrived.
    virtual bool isPanning() const = 0;

protected:
    ~CameraControl() = default;
};

} // namespace orders
