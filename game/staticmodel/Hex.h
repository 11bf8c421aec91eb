// One cell of the map: its terrain, height, hex-side terrain and place among its neighbours.
//
// Geometry (map units, one row is one unit high): hexes are pointy-topped; the hex index is
// row * cols + column; odd rows are shifted half a column towards smaller x, so the centre of
// (column, row) is x = (2 * column - (row & 1)) / sqrt(3), y = row (the measures in HexMetrics.h). Sides 0 to 5 lead to the next
// row right, right, previous row right, previous row left, left and next row left; the opposite
// of side s is (s + 3) % 6. Side masks weight sides 0 to 5 as 4, 8, 16, 32, 1, 2.
#pragma once

#include "base/Vec2.h"
#include "staticmodel/TerrainTypes.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace staticmodel {

class HeightModel;
class HexTerrain;
class MapGrid;
class Mod;
class SecondaryHexTerrain;

class Hex {
public:
    // `sideText` is the Base64 hex-side terrain data holding `sideTypeCount` (0 to 14) flags per
    // side; `scratch` is the caller's decoding buffer (grown as needed, reused between hexes).
    Hex(const HexTerrain& terrain, const SecondaryHexTerrain& secondary, int32_t secondaryVariant, int32_t height,
        int32_t sideTypeCount, std::string_view sideText, ax::Vec2 centre, int32_t index, int32_t col, int32_t row,
        std::vector<std::uint8_t>* scratch);

    // ---- Grid conversions ----
    // Centre of the hex at `index` on `grid`.
    static ax::Vec2 pointForIndex(const MapGrid& grid, int32_t index);
    // Centre of the hex at (`col`, `row`) of the unbounded grid.
    static ax::Vec2 pointForColRow(int32_t col, int32_t row);
    // Index of the hex under `point` on `grid`, -1 off the map. The one conversion from a point to
    // a hex: taps, the rules and the pictures all find a point's hex through it.
    static int32_t pointToHexIndex(const MapGrid& grid, ax::Vec2 point);
    // Column and row of the hex under `point` on the unbounded grid (the ring round a map
    // included); points too far off for whole numbers land on a far column or row.
    static void pointToColRow(ax::Vec2 point, int32_t& col, int32_t& row);
    // Weight of side `side` (0-5) in a side mask.
    static constexpr int sideMaskBit(int side) { return 1 << ((side + 2) % 6); }
    static constexpr int oppositeSide(int side) { return (side + 3) % 6; }

    // ---- Neighbours and distance ----
    // The neighbour on `side` (0-5, unchecked); null at the map edge.
    const Hex* neighbour(int side) const { return m_neighbours[side]; }
    // Used once by the World.
    void setNeighbours(const std::array<const Hex*, 6>& neighbours) { m_neighbours = neighbours; }
    // The side leading to `other`, or -1 when it is not a neighbour.
    int sideTowards(const Hex& other) const;
    // Facing (0-5) of the direction from this centre to `other`'s; -1 for null.
    int directionTo(const Hex* other) const;
    // Steps between the two hexes.
    int distanceTo(const Hex& other) const
    {
        const int q1 = m_col - ((m_row + 1) >> 1);
        const int q2 = other.m_col - ((other.m_row + 1) >> 1);
        const int dq = q2 - q1;
        const int dr = other.m_row - m_row;
        return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
    }

    // ---- Position and identity ----
    ax::Vec2 centre() const { return {m_x, m_y}; }
    // Ground height at the centre, in map units (set when the World is built).
    float z() const { return m_z; }
    int32_t index() const { return m_index; }
    int32_t col() const { return m_col; }
    int32_t row() const { return m_row; }
    int32_t height() const { return m_height; }
    int32_t secondaryVariant() const { return m_secondaryVariant; }

    // ---- Terrain ----
    HexTerrainType terrainType() const { return m_terrainType; }
    const HexTerrain& terrain() const { return *m_terrain; }
    SecondaryHexTerrainType secondaryType() const { return m_secondaryType; }
    const SecondaryHexTerrain& secondaryTerrain() const { return *m_secondary; }

    // Whether `side` carries `type`; false unless the side is 0-5 and the type 0-13.
    bool hasHexSideTerrain(int side, HexSideTerrainType type) const;
    // This hex's flag, or else the neighbour's flag on the opposite side; false out of range.
    bool hasHexSideTerrainEitherSide(HexSideTerrainType type, int side) const;
    // Whether any of the six sides carries `type`.
    bool hasHexSideTerrainAnySide(HexSideTerrainType type) const;
    // Side mask of the sides carrying `type`.
    int hexSideTerrainMask(HexSideTerrainType type) const;
    // Every hex-side terrain of `side` (0-5, unchecked): bit t set when the side carries type t.
    uint16_t sideTerrainFlags(int side) const { return m_sideFlags[static_cast<std::size_t>(side)]; }

    // Side masks of the sides whose neighbour is missing or matches this hex: the same terrain (or
    // Blocked next to Water or Impassable), the same secondary type, a height not below this one.
    int sameTerrainMask() const;
    int sameSecondaryMask() const;
    int sameHeightMask() const;
    // Some neighbour lies lower.
    bool hasLowerNeighbour() const;

    // A static item's secondary terrain: taken by a hex without one; a clash with another is kept
    // out and, outside the Space and Modern eras, reported.
    void placeStaticItemTerrain(const SecondaryHexTerrain& secondary, const Mod& mod);
    // Sets z from the height model at the centre.
    void updateHeight(const HeightModel& heightModel);

private:
    HexTerrainType m_terrainType;
    const HexTerrain* m_terrain;
    SecondaryHexTerrainType m_secondaryType;
    const SecondaryHexTerrain* m_secondary;
    std::array<const Hex*, 6> m_neighbours{};
    int32_t m_height;
    std::array<uint16_t, 6> m_sideFlags{}; // bit t of side s: the side carries HexSideTerrainType t
    float m_x;
    float m_y;
    float m_z = 0.0f;
    int32_t m_index;
    int32_t m_col;
    int32_t m_row;
    int32_t m_secondaryVariant;
};

} // namespace staticmodel
