/*
 * Builds one terrain record, lower-casing the type name once at construction, and answers sight
 * and tree count questions.
 */
#include "staticmodel/SecondaryHexTerrain.h"

#include <cctype>

namespace staticmodel {

bool secondaryTerrainBlocksSight(SecondaryHexTerrainType type)
{
    return type == SecondaryHexTerrainType::LightWoods || type == SecondaryHexTerrainType::DenseWoods ||
        type == SecondaryHexTerrainType::Impassable || type == SecondaryHexTerrainType::MediumWoods;
}

SecondaryHexTerrain::SecondaryHexTerrain(SecondaryHexTerrainType type, SecondaryHexTerrainValues values)
    : m_name(secondaryHexTerrainTypeNames.nameOf(type)), m_type(type), m_values(std::move(values))
{
    // The unsigned char cast matters because tolower is undefined for negative char values.
    for (auto& c : m_name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

int32_t SecondaryHexTerrain::treeCount(int32_t variant) const
{
    // With counts {5, 8}, variant 1 gives 8, while -1 and 2 give 3.
    if (variant < 0 || static_cast<std::size_t>(variant) >= m_values.treeCounts.size())
        return 3;
    return m_values.treeCounts[static_cast<std::size_t>(variant)];
}

} // namespace staticmodel
