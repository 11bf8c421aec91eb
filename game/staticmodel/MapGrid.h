// The size of a map in hexes and the rectangle its hexes cover, in map units.
#pragma once

#include "base/Vec2.h"

#include <cstdint>

namespace staticmodel {

class World;

class MapGrid {
public:
    MapGrid(int32_t cols, int32_t rows);

    int32_t cols() const { return m_cols; }
    int32_t rows() const { return m_rows; }
    // The World that owns this grid; null until the World takes it.
    World* world() const { return m_world; }
    void setWorld(World* world) { m_world = world; }
    // Corners of the bounding rectangle of all hexes.
    ax::Vec2 minCorner() const { return m_min; }
    ax::Vec2 maxCorner() const { return m_max; }

private:
    int32_t m_cols;
    int32_t m_rows;
    World* m_world = nullptr;
    ax::Vec2 m_min;
    ax::Vec2 m_max;
};

} // namespace staticmodel
