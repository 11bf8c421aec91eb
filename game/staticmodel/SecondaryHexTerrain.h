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
    const std::string& name() const { return name_; }
    SecondaryHexTerrainType type() const { return type_; }
    bool hasSecondaryTerrain() const { return type_ != SecondaryHexTerrainType::None; }
    TerrainEndsMovement endsMovement() const { return values_.endsMovement; }
    TerrainCover softCover() const { return values_.softCover; }
    TerrainCover hardCover() const { return values_.hardCover; }
    bool isDisordering() const { return values_.disordering; }
    TerrainTiles tiles() const { return values_.tiles; }
    // Null when the terrain has none.
    const InterpenetrationType* interpenetrationType() const { return values_.interpenetrationType; }
    const std::vector<int32_t>& treeCounts() const { return values_.treeCounts; }
    // Trees drawn for art variant `variant`; 3 for a variant the list does not cover.
    int32_t treeCount(int32_t variant) const;
    float movementCost() const { return values_.movementCost; }

private:
    std::string name_;
    SecondaryHexTerrainType type_;
    SecondaryHexTerrainValues values_;
};

} // namespace staticmodel
