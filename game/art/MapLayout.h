// Where a map point lies in the map's layers, and back. Map units count rows one apart and
// columns 2/sqrt(3) apart; the layers count points, and the mod's hex spacing is how many points
// one map unit spans on each axis (a tile's width over 2/sqrt(3), three quarters of its height).
// Everything drawn on the map is placed through `layerPosition` and every point of the layers a
// tap reaches comes back through `mapPosition`, so the two can never disagree.
#pragma once

#include "base/Vec2.h"
#include "staticmodel/Mod.h"

#include <cmath>

namespace art {

// Map units to layer points, rounded to whole points so that the art lands on whole pixels.
inline ax::Vec2 layerPosition(ax::Vec2 spacing, ax::Vec2 mapPoint)
{
    return {std::nearbyint(mapPoint.x * spacing.x), std::nearbyint(mapPoint.y * spacing.y)};
}

inline ax::Vec2 layerPosition(const staticmodel::Mod& mod, ax::Vec2 mapPoint)
{
    return layerPosition(mod.getPointsPerMapUnit(), mapPoint);
}

// Layer points to map units (not rounded).
inline ax::Vec2 mapPosition(ax::Vec2 spacing, ax::Vec2 layerPoint)
{
    return {layerPoint.x / spacing.x, layerPoint.y / spacing.y};
}

inline ax::Vec2 mapPosition(const staticmodel::Mod& mod, ax::Vec2 layerPoint)
{
    return mapPosition(mod.getPointsPerMapUnit(), layerPoint);
}

// A length along each axis: map units to layer points, and back (not rounded).
inline ax::Vec2 layerSize(ax::Vec2 spacing, ax::Vec2 mapSize)
{
    return {mapSize.x * spacing.x, mapSize.y * spacing.y};
}

} // namespace art
