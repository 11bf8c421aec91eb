// The size of a map in hexes and the rectangle its hexes cover, in map units.
#pragma once

#include "base/Vec2.h"

#include <cstdint>

namespace staticmodel {

class World;

class MapGrid {
public:
    MapGrid(int32_t cols, int32_t rows);

    int32_t cols() const { return cols_; }
    int32_t rows() const { return rows_; }
    // The World that owns this grid; null until the World takes it.
    World* world() const { return world_; }
    void setWorld(World* world) { world_ = world; }
    // Corners of the bounding rectangle of all hexes.
    ax::Vec2 minCorner() const { return min_; }
    ax::Vec2 maxCorner() const { return max_; }

private:
    int32_t cols_;
    int32_t rows_;
    World* world_ = nullptr;
    ax::Vec2 min_;
    ax::Vec2 max_;
};

} // namespace staticmodel
