// Where a map point lies in the map's layers: map units count rows one apart and columns
// 2/sqrt(3) apart; the layers count them by the tile set's row and column spacing (points).
#pragma once

#include "base/Vec2.h"
#include "staticmodel/Mod.h"

namespace art {

inline ax::Vec2 layerPosition(const staticmodel::Mod& mod, ax::Vec2 mapPoint)
{
    const ax::Vec2 spacing = mod.getHexSpacing();
    return {mapPoint.x * spacing.x * 0.8660254f, mapPoint.y * spacing.y};
}

} // namespace art
