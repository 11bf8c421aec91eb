// The definition of one hex-side terrain type (roads, walls, streams, hedges...).
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <string>

namespace staticmodel {

class InterpenetrationType;

struct HexSideTerrainValues {
    std::string displayName;
    const InterpenetrationType* interpenetrationType = nullptr;
    HexSideTerrainDrawMode drawMode = HexSideTerrainDrawMode::Overlay64;
    bool definedInFile = false;
    bool lowLayer = false;
    TerrainEndsMovement hexTerrainEffect = TerrainEndsMovement::None;
    TerrainCover softCover = TerrainCover::None;
    TerrainCover hardCover = TerrainCover::None;
    TerrainCover hexTerrainSoftCover = TerrainCover::None;
    TerrainCover hexTerrainHardCover = TerrainCover::None;
};

class HexSideTerrain {
public:
    HexSideTerrain(HexSideTerrainType type, HexSideTerrainValues values);

    // The type name in lower case ("farmwall").
    const std::string& name() const { return name_; }
    const std::string& displayName() const { return values_.displayName; }
    // Null when the terrain has none.
    const InterpenetrationType* interpenetrationType() const { return values_.interpenetrationType; }
    HexSideTerrainType type() const { return type_; }
    HexSideTerrainEffectType effect() const { return effect_; }
    HexSideTerrainDrawMode drawMode() const { return values_.drawMode; }
    bool isDefinedInFile() const { return values_.definedInFile; }
    // The map art draws such terrain in its low layer.
    bool isLowLayer() const { return values_.lowLayer; }
    TerrainEndsMovement hexTerrainEffect() const { return values_.hexTerrainEffect; }
    TerrainCover softCover() const { return values_.softCover; }
    TerrainCover hardCover() const { return values_.hardCover; }
    TerrainCover hexTerrainSoftCover() const { return values_.hexTerrainSoftCover; }
    TerrainCover hexTerrainHardCover() const { return values_.hexTerrainHardCover; }

private:
    std::string name_;
    HexSideTerrainType type_;
    HexSideTerrainEffectType effect_;
    HexSideTerrainValues values_;
};

} // namespace staticmodel
