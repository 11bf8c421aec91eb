/*
 * Builds one map cell from its terrain data, converts between points, columns, rows and indices,
 * and answers questions about the cell's sides and neighbours. The constructor unpacks the side
 * flags once, and the side queries read those flags and the neighbour links. The links are null
 * until setNeighbours runs, and a missing neighbour counts as a match, so the masks mean nothing
 * before that. Terrain definitions and neighbours are held by address and must outlive the cell.
 */
#include "staticmodel/Hex.h"

#include "base/Base64.h"
#include "staticmodel/HeightModel.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

#include <cmath>

namespace staticmodel {

namespace {

// From here on a float no longer holds every whole number; points this far off stay far off.
constexpr float kFar = 16777216.0f;

// Keeps a value within the range where the cast to int32_t is defined and a later step of one
// cannot overflow.
float clampFar(float value)
{
    if (!(value >= -kFar)) // below, or not a number
        return -kFar;
    return value > kFar ? kFar : value;
}

} // namespace

Hex::Hex(const HexTerrain& terrain, const SecondaryHexTerrain& secondary, int32_t secondaryVariant, int32_t height,
    int32_t sideTypeCount, std::string_view sideText, ax::Vec2 centre, int32_t index, int32_t col, int32_t row,
    std::vector<std::uint8_t>* scratch)
    : m_terrainType(terrain.type()), m_terrain(&terrain), m_secondaryType(secondary.type()), m_secondary(&secondary),
      m_height(height), m_x(centre.x), m_y(centre.y), m_index(index), m_col(col), m_row(row), m_secondaryVariant(secondaryVariant)
{
    if (sideText.empty() || sideTypeCount <= 0)
        return;
    if (!scratch) {
        logger_log(LOGGER_WARNING, "hex: invalid hex side terrain data");
        return;
    }
    // Four Base64 characters give three bytes, and the extra three cover an incomplete last group:
    // 14 characters reserve 3 * 3 + 3 = 12.
    const std::size_t needed = (sideText.size() / 4) * 3 + 3;
    if (scratch->size() < needed)
        scratch->resize(needed);
    const std::size_t decoded = ax::utils::base64Decode(scratch->data(), sideText.data(), sideText.size());
    const int n = sideTypeCount > HexSideTerrainTypeCount ? HexSideTerrainTypeCount : sideTypeCount;
    // Six sides of n flags are needed: 14 types take 84 bits, so 10 bytes are refused and 11 are
    // enough. Without this check the loop could read bytes that an earlier hex left in the buffer.
    if (decoded * 8 < static_cast<std::size_t>(6 * n)) {
        logger_log(LOGGER_WARNING,
            "Hex: Not enough bytes of hex side terrain type data were provided for the stated number of hex side terrain types.");
        return;
    }
    const std::uint8_t* bytes = scratch->data();
    for (int side = 0; side < 6; ++side) {
        uint16_t flags = 0;
        for (int type = 0; type < n; ++type) {
            // Flags lie side after side, lowest bit of each byte first: with n = 14, type 3 of
            // side 2 is bit 31, the top bit of byte 3.
            const int bit = side * n + type;
            if (bytes[bit >> 3] & (1u << (bit & 7)))
                flags = static_cast<uint16_t>(flags | (1u << type));
        }
        m_sideFlags[static_cast<std::size_t>(side)] = flags;
    }
}

ax::Vec2 Hex::pointForIndex(const MapGrid& grid, int32_t index)
{
    const int32_t cols = grid.cols();
    int32_t row = 0;
    int32_t col = 0;
    if (cols > 0 && index >= 0) {
        row = index / cols;
        col = index % cols;
    } else if (cols > 0) {
        row = static_cast<int32_t>(std::floor(static_cast<double>(index) / static_cast<double>(cols)));
        col = index % cols;
    } else if (cols == 0) {
        col = index; // no columns to divide by: everything lies in row 0
    }
    return pointForColRow(col, row);
}

ax::Vec2 Hex::pointForColRow(int32_t col, int32_t row)
{
    // The parity test also holds below row 0, as -1 & 1 is 1. Column 3 of row 1 lies at 3 * 1.1547
    // - 0.5774 = 2.8868.
    const float x = static_cast<float>(col) * kHexWidth - ((row & 1) ? kHalfHexWidth : 0.0f);
    return {x, static_cast<float>(row)};
}

void Hex::pointToColRow(ax::Vec2 point, int32_t& col, int32_t& row)
{
    // The row band: from 2/3 below a row's centres to 1/3 above them.
    row = static_cast<int32_t>(clampFar(std::floor(point.y + kRowBandOffset)));
    // Odd below the map too, so the ring round the map is found; a band below row 0 never
    // reaches the map, so the hex index is the same as with only the map's odd rows.
    const bool odd = (row & 1) != 0;
    const float c = point.x + kHalfHexWidth + (odd ? kHalfHexWidth : 0.0f);
    col = static_cast<int32_t>(clampFar(std::floor(c / kHexWidth)));
    // In the band's lower part the row below reaches up between this row's hexes: (u, v) place
    // the point against the two lower slanted sides of its column's hex.
    const float u = (c - static_cast<float>(col) * kHexWidth - kHalfHexWidth) / 3.0f;
    // Both values carry the same factor 1/sqrt(3), so comparing them tests the slope of the
    // slanted sides. Point (0.1, 0.4) starts in row 1, column 1 with u = -0.159 and v = 0.038, and
    // so moves to row 0, column 0.
    const float v = (point.y + kRowBandOffset - static_cast<float>(row)) * kHalfHexWidth;
    if (u < -v) {
        row -= 1;
        // Odd rows sit half a column to the left, so their lower left neighbour is one column less
        // and their lower right one keeps the column. For even rows the lower left one keeps it
        // and the lower right one is one more.
        if (odd)
            col -= 1;
    } else if (u > v) {
        row -= 1;
        if (!odd)
            col += 1;
    }
}

int32_t Hex::pointToHexIndex(const MapGrid& grid, ax::Vec2 point)
{
    int32_t col = 0;
    int32_t row = 0;
    pointToColRow(point, col, row);
    // The column needs its own check: on 10 columns, column -1 of row 1 would otherwise become
    // index 9, the last hex of row 0.
    if (row < 0 || row >= grid.rows() || col < 0 || col >= grid.cols())
        return -1;
    return row * grid.cols() + col;
}

int Hex::sideTowards(const Hex& other) const
{
    for (int side = 0; side < 6; ++side)
        if (m_neighbours[static_cast<std::size_t>(side)] == &other)
            return side;
    return -1;
}

// Uses the centres and not the neighbour links, so unlike sideTowards it also serves hexes further
// away.
int Hex::directionTo(const Hex* other) const
{
    if (!other)
        return -1;
    return vdl::utils::facingFromVector(ax::Vec2(other->m_x - m_x, other->m_y - m_y));
}

bool Hex::hasHexSideTerrain(int side, HexSideTerrainType type) const
{
    const int t = static_cast<int>(type);
    if (side < 0 || side > 5 || t < 0 || t >= HexSideTerrainTypeCount)
        return false;
    return (m_sideFlags[static_cast<std::size_t>(side)] >> t) & 1u;
}

// Takes the type before the side, the reverse of hasHexSideTerrain. An edge that is side 1 here is
// side 4 of the neighbour.
bool Hex::hasHexSideTerrainEitherSide(HexSideTerrainType type, int side) const
{
    if (hasHexSideTerrain(side, type))
        return true;
    if (side < 0 || side > 5)
        return false;
    const Hex* other = m_neighbours[static_cast<std::size_t>(side)];
    return other && other->hasHexSideTerrain(oppositeSide(side), type);
}

bool Hex::hasHexSideTerrainAnySide(HexSideTerrainType type) const
{
    return hexSideTerrainMask(type) != 0;
}

// Reads only this hex's own flags, not those the neighbours hold for the shared edges. Flags on
// sides 0 and 4 give 4 + 1 = 5.
int Hex::hexSideTerrainMask(HexSideTerrainType type) const
{
    int mask = 0;
    for (int side = 0; side < 6; ++side)
        if (hasHexSideTerrain(side, type))
            mask |= sideMaskBit(side);
    return mask;
}

int Hex::sameTerrainMask() const
{
    int mask = 0;
    for (int side = 0; side < 6; ++side) {
        const Hex* other = m_neighbours[static_cast<std::size_t>(side)];
        // The Blocked rule works one way: a Water hex joins a Blocked neighbour, but a Blocked hex
        // does not join Water.
        const bool joins = !other || other->m_terrainType == m_terrainType ||
            (other->m_terrainType == HexTerrainType::Blocked &&
                (m_terrainType == HexTerrainType::Water || m_terrainType == HexTerrainType::Impassable));
        if (joins)
            mask |= sideMaskBit(side);
    }
    return mask;
}

int Hex::sameSecondaryMask() const
{
    int mask = 0;
    for (int side = 0; side < 6; ++side) {
        const Hex* other = m_neighbours[static_cast<std::size_t>(side)];
        if (!other || other->m_secondaryType == m_secondaryType)
            mask |= sideMaskBit(side);
    }
    return mask;
}

// All six bits are set (63) exactly when hasLowerNeighbour is false.
int Hex::sameHeightMask() const
{
    int mask = 0;
    for (int side = 0; side < 6; ++side) {
        const Hex* other = m_neighbours[static_cast<std::size_t>(side)];
        if (!other || other->m_height >= m_height)
            mask |= sideMaskBit(side);
    }
    return mask;
}

bool Hex::hasLowerNeighbour() const
{
    for (const Hex* other : m_neighbours)
        if (other && other->m_height < m_height)
            return true;
    return false;
}

void Hex::placeStaticItemTerrain(const SecondaryHexTerrain& secondary, const Mod& mod)
{
    // Pointer and type must change together, since sameSecondaryMask reads the type and
    // secondaryTerrain() the pointer.
    if (m_secondaryType == SecondaryHexTerrainType::None) {
        m_secondary = &secondary;
        m_secondaryType = secondary.type();
        return;
    }
    if (m_secondary == &secondary)
        return;
    if (mod.getEra() != Era::Space && mod.getEra() != Era::Modern)
        logger_log(LOGGER_WARNING,
            "Tried to put a StaticItem with secondary hex terrain type '%s' on a hex with secondary hex terrain type '%s'",
            secondary.name().c_str(), m_secondary->name().c_str());
}

// The slope has not begun to fall at the centre, so level 2 gives twice the hill height. The model
// finds the hex again through the World, and yields 0 if there is none at that point.
void Hex::updateHeight(const HeightModel& heightModel)
{
    m_z = heightModel.groundHeightAt(HeightScale::MapUnits, m_x, m_y);
}

} // namespace staticmodel
