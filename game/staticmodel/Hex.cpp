#include "staticmodel/Hex.h"

#include "base/Base64.h"
#include "staticmodel/HeightModel.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

#include <cmath>

namespace staticmodel {

namespace {

constexpr float kColumnSpacing = 1.1547005f; // 2 / sqrt(3)
constexpr float kHalfColumn = 0.57735026f;   // 1 / sqrt(3)

} // namespace

Hex::Hex(const HexTerrain& terrain, const SecondaryHexTerrain& secondary, int32_t secondaryVariant, int32_t height,
    int32_t sideTypeCount, std::string_view sideText, ax::Vec2 centre, int32_t index, int32_t col, int32_t row,
    std::vector<std::uint8_t>* scratch)
    : terrainType_(terrain.type()), terrain_(&terrain), secondaryType_(secondary.type()), secondary_(&secondary),
      height_(height), x_(centre.x), y_(centre.y), index_(index), col_(col), row_(row), secondaryVariant_(secondaryVariant)
{
    if (sideText.empty() || sideTypeCount <= 0)
        return;
    if (!scratch) {
        logger_log(LOGGER_WARNING, "hex: invalid hex side terrain data");
        return;
    }
    const std::size_t needed = (sideText.size() / 4) * 3 + 3;
    if (scratch->size() < needed)
        scratch->resize(needed);
    const std::size_t decoded = ax::utils::base64Decode(scratch->data(), sideText.data(), sideText.size());
    const int n = sideTypeCount > HexSideTerrainTypeCount ? HexSideTerrainTypeCount : sideTypeCount;
    if (decoded * 8 < static_cast<std::size_t>(6 * n)) {
        logger_log(LOGGER_WARNING,
            "Hex: Not enough bytes of hex side terrain type data were provided for the stated number of hex side terrain types.");
        return;
    }
    const std::uint8_t* bytes = scratch->data();
    for (int side = 0; side < 6; ++side) {
        uint16_t flags = 0;
        for (int type = 0; type < n; ++type) {
            const int bit = side * n + type;
            if (bytes[bit >> 3] & (1u << (bit & 7)))
                flags = static_cast<uint16_t>(flags | (1u << type));
        }
        sideFlags_[static_cast<std::size_t>(side)] = flags;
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
    const float x = static_cast<float>(col) * kColumnSpacing - ((row & 1) ? kHalfColumn : 0.0f);
    return {x, static_cast<float>(row)};
}

int32_t Hex::pointToHexIndex(const MapGrid& grid, ax::Vec2 point)
{
    const float bandF = std::floor(point.y + 0.6666666f);
    // Points far off the map (or not numbers) would overflow the integer conversions below; they
    // are off the map anyway. A band or column one past the map can still step back onto it.
    if (!(bandF >= 0.0f) || bandF > static_cast<float>(grid.rows()))
        return -1;
    int32_t band = static_cast<int32_t>(bandF);
    const bool odd = (band % 2) == 1;
    const float c = point.x + kHalfColumn + (odd ? kHalfColumn : 0.0f);
    const float colF = std::floor(c / kColumnSpacing);
    if (!(colF >= -1.0f) || colF > static_cast<float>(grid.cols()))
        return -1;
    int32_t col = static_cast<int32_t>(colF);
    const float u = (c - static_cast<float>(col) * kColumnSpacing - kHalfColumn) / 3.0f;
    const float v = (point.y + 0.6666666f - static_cast<float>(band)) * kHalfColumn;
    if (u < -v) {
        band -= 1;
        if (odd)
            col -= 1;
    } else if (u > v) {
        band -= 1;
        if (!odd)
            col += 1;
    }
    if (band < 0 || band >= grid.rows() || col < 0 || col >= grid.cols())
        return -1;
    return band * grid.cols() + col;
}

int Hex::sideTowards(const Hex& other) const
{
    for (int side = 0; side < 6; ++side)
        if (neighbours_[static_cast<std::size_t>(side)] == &other)
            return side;
    return -1;
}

int Hex::directionTo(const Hex* other) const
{
    if (!other)
        return -1;
    return vdl::utils::facingFromVector(ax::Vec2(other->x_ - x_, other->y_ - y_));
}

bool Hex::hasHexSideTerrain(int side, HexSideTerrainType type) const
{
    const int t = static_cast<int>(type);
    if (side < 0 || side > 5 || t < 0 || t >= HexSideTerrainTypeCount)
        return false;
    return (sideFlags_[static_cast<std::size_t>(side)] >> t) & 1u;
}

bool Hex::hasHexSideTerrainEitherSide(HexSideTerrainType type, int side) const
{
    if (hasHexSideTerrain(side, type))
        return true;
    if (side < 0 || side > 5)
        return false;
    const Hex* other = neighbours_[static_cast<std::size_t>(side)];
    return other && other->hasHexSideTerrain(oppositeSide(side), type);
}

bool Hex::hasHexSideTerrainAnySide(HexSideTerrainType type) const
{
    return hexSideTerrainMask(type) != 0;
}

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
        const Hex* other = neighbours_[static_cast<std::size_t>(side)];
        const bool joins = !other || other->terrainType_ == terrainType_ ||
            (other->terrainType_ == HexTerrainType::Blocked &&
                (terrainType_ == HexTerrainType::Water || terrainType_ == HexTerrainType::Impassable));
        if (joins)
            mask |= sideMaskBit(side);
    }
    return mask;
}

int Hex::sameSecondaryMask() const
{
    int mask = 0;
    for (int side = 0; side < 6; ++side) {
        const Hex* other = neighbours_[static_cast<std::size_t>(side)];
        if (!other || other->secondaryType_ == secondaryType_)
            mask |= sideMaskBit(side);
    }
    return mask;
}

int Hex::sameHeightMask() const
{
    int mask = 0;
    for (int side = 0; side < 6; ++side) {
        const Hex* other = neighbours_[static_cast<std::size_t>(side)];
        if (!other || other->height_ >= height_)
            mask |= sideMaskBit(side);
    }
    return mask;
}

bool Hex::hasLowerNeighbour() const
{
    for (const Hex* other : neighbours_)
        if (other && other->height_ < height_)
            return true;
    return false;
}

void Hex::placeStaticItemTerrain(const SecondaryHexTerrain& secondary, const Mod& mod)
{
    if (secondaryType_ == SecondaryHexTerrainType::None) {
        secondary_ = &secondary;
        secondaryType_ = secondary.type();
        return;
    }
    if (secondary_ == &secondary)
        return;
    if (mod.getEra() != Era::Space && mod.getEra() != Era::Modern)
        logger_log(LOGGER_WARNING,
            "Tried to put a StaticItem with secondary hex terrain type '%s' on a hex with secondary hex terrain type '%s'",
            secondary.name().c_str(), secondary_->name().c_str());
}

void Hex::updateHeight(const HeightModel& heightModel)
{
    z_ = heightModel.groundHeightAt(HeightScale::MapUnits, x_, y_);
}

} // namespace staticmodel
