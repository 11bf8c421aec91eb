// The definition of one secondary hex terrain type (woods, marsh, fields... on top of the ground).
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <string>
#include <vector>

namespace staticmodel {

class InterpenetrationType;

// True for the types that block line of sight: LightWoods, DenseWoods, Impassable, MediumWoods.
bool secondaryTerrainBlocksSight(SecondaryHexTerrainType type);

struct SecondaryHexTerrainValues {
    TerrainEndsMovement endsMovement = TerrainEndsMovement::None;
    TerrainCover softCover = TerrainCover::None;
    TerrainCover hardCover = TerrainCover::None;
    bool disordering = false;
    TerrainTiles tiles = TerrainTiles::None;
    const InterpenetrationType* interpenetrationType = nullptr;
    std::vector<int32_t> treeCounts;
    float movementCost = 1.0f;
};

class SecondaryHexTerrain {
public:
    SecondaryHexTerrain(SecondaryHexTerrainType type, SecondaryHexTerrainValues values);

    // The type name in lower case ("lightwoods").
    const std::string& name() const { return m_name; }
    SecondaryHexTerrainType type() const { return m_type; }
    bool hasSecondaryTerrain() const { return m_type != SecondaryHexTerrainType::None; }
    TerrainEndsMovement endsMovement() const { return m_values.endsMovement; }
    TerrainCover softCover() const { return m_values.softCover; }
    TerrainCover hardCover() const { return m_values.hardCover; }
    bool isDisordering() const { return m_values.disordering; }
    TerrainTiles tiles() const { return m_values.tiles; }
    // Null when the terrain has none.
    const InterpenetrationType* interpenetrationType() const { return m_values.interpenetrationType; }
    const std::vector<int32_t>& treeCounts() const { return m_values.treeCounts; }
    // Trees drawn for art variant `variant`; 3 for a variant the list does not cover.
    int32_t treeCount(int32_t variant) const;
    float movementCost() const { return m_values.movementCost; }

private:
    std::string m_name;
    SecondaryHexTerrainType m_type;
    SecondaryHexTerrainValues m_values;
};

} // namespace staticmodel
