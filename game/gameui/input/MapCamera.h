// The camera's bookkeeping as the input handler reaches it: the map's limits and each side's view
// centre, kept by the camera handler. The camera handler in turn zooms and places the map camera
// through the input handler, so this cuts the circle between the two.
#pragma once

#include "base/Vec2.h"

namespace gameui {

// Positions are in zoomed points (map points x zoom), the viewport in points.
class MapCamera {
public:
    // Keeps `position` within the map and its borders for a view of `viewport`; unchanged without
    // a map.
    virtual void clampPosition(ax::Vec2& position, ax::Vec2 viewport) = 0;
    // The view moved to `position`; returns the view centre in map units.
    virtual ax::Vec2 storePosition(ax::Vec2 position) = 0;
    // The zoom at which the whole map and its borders fill the viewport; 0 without a map.
    virtual float minimumZoom(ax::Vec2 viewport) const = 0;
    // After a zoom: the position that keeps `anchor` (visible units, y from the top) in place;
    // unchanged without a view centre to move.
    virtual void anchoredZoomPosition(ax::Vec2& position, ax::Vec2 viewport, ax::Vec2 anchor) = 0;

protected:
    ~MapCamera() = default;
};

} // namespace gameui
