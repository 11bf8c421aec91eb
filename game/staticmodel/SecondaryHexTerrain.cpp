#include "staticmodel/SecondaryHexTerrain.h"

#include <cctype>

namespace staticmodel {

bool secondaryTerrainBlocksSight(SecondaryHexTerrainType type)
{
    return type == SecondaryHexTerrainType::LightWoods || type == SecondaryHexTerrainType::DenseWoods ||
        type == SecondaryHexTerrainType::Impassable || type == SecondaryHexTerrainType::MediumWoods;
}

SecondaryHexTerrain::SecondaryHexTerrain(SecondaryHexTerrainType type, SecondaryHexTerrainValues values)
    : name_(secondaryHexTerrainTypeNames.nameOf(type)), type_(type), values_(std::move(values))
{
    for (auto& c : name_)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

int32_t SecondaryHexTerrain::treeCount(int32_t variant) const
{
    if (variant < 0 || static_cast<std::size_t>(variant) >= values_.treeCounts.size())
        return 3;
    return values_.treeCounts[static_cast<std::size_t>(variant)];
}

} // namespace staticmodel
