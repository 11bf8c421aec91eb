// Where a box drawn over the map stands clear of the HUD: the odds views are wanted beside their
// units, but must not lie under a panel or button nor run off the screen. The nearest clear
// position is found among the positions that put one of the box's edges against an edge of
// something in the way (or of the screen), which is where the nearest one always lies.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Rect.h"
#include "base/Vec2.h"

#include <optional>
#include <vector>

namespace gameui {

// The position nearest to `wanted` (the sum of the horizontal and vertical moves, then the smaller
// horizontal move) at which `extent` (the box relative to its position) lies inside `area` and
// shares more than an edge with none of `taken`; `wanted` moved inside `area` when no position is
// clear.
ax::Vec2 nearestClearPosition(ax::Vec2 wanted, const ax::Rect& extent, const ax::Rect& area,
    const std::vector<ax::Rect>& taken);
// The same nearest clear position; none when no position is clear.
std::optional<ax::Vec2> clearPositionNear(ax::Vec2 wanted, const ax::Rect& extent, const ax::Rect& area,
    const std::vector<ax::Rect>& taken);

// What `node` and its shown descendants with something to draw cover, relative to the node's
// position, in its parent's space.
ax::Rect drawnExtent(const ax::Node& node);

// The boxes (in the parent's space) of the shown siblings of `node` that draw something, less those
// of `passOver`.
std::vector<ax::Rect> shownSiblingBoxes(const ax::Node& node, const std::vector<const ax::Node*>& passOver);

} // namespace gameui
