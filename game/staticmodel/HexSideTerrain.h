// The definition of one hex-side terrain type (roads, walls, streams, hedges...).
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <string>

namespace staticmodel {

class InterpenetrationType;

// Input for one HexSideTerrain. The defaults describe a type that the mod's data does not mention.
struct HexSideTerrainValues {
    std::string displayName;
    // Not owned: the definition must outlive every record that points to it.
    const InterpenetrationType* interpenetrationType = nullptr;
    // This default suits only the Path and HexTerrain effects; the HexSideTerrain constructor
    // replaces it for the edge effects.
    HexSideTerrainDrawMode drawMode = HexSideTerrainDrawMode::Overlay64;
    // Decides whether a corrected draw mode is logged.
    bool definedInFile = false;
    bool lowLayer = false;
    TerrainEndsMovement hexTerrainEffect = TerrainEndsMovement::None;
    TerrainCover softCover = TerrainCover::None;
    TerrainCover hardCover = TerrainCover::None;
    TerrainCover hexTerrainSoftCover = TerrainCover::None;
    TerrainCover hexTerrainHardCover = TerrainCover::None;
};

// Has no setters, so what the constructor has checked and corrected holds for the record's whole
// life.
class HexSideTerrain {
public:
    HexSideTerrain(HexSideTerrainType type, HexSideTerrainValues values);

    // The type name in lower case ("farmwall").
    const std::string& name() const { return m_name; }
    const std::string& displayName() const { return m_values.displayName; }
    // Null when the terrain has none.
    const InterpenetrationType* interpenetrationType() const { return m_values.interpenetrationType; }
    HexSideTerrainType type() const { return m_type; }
    HexSideTerrainEffectType effect() const { return m_effect; }
    // The mode after correction, which may differ from the one given to the constructor.
    HexSideTerrainDrawMode drawMode() const { return m_values.drawMode; }
    bool isDefinedInFile() const { return m_values.definedInFile; }
    // The map art draws such terrain in its low layer.
    bool isLowLayer() const { return m_values.lowLayer; }
    TerrainEndsMovement hexTerrainEffect() const { return m_values.hexTerrainEffect; }
    TerrainCover softCover() const { return m_values.softCover; }
    TerrainCover hardCover() const { return m_values.hardCover; }
    TerrainCover hexTerrainSoftCover() const { return m_values.hexTerrainSoftCover; }
    TerrainCover hexTerrainHardCover() const { return m_values.hexTerrainHardCover; }

private:
    std::string m_name;
    HexSideTerrainType m_type;
    // Derived from the type once, and the basis of the constructor's checks.
    HexSideTerrainEffectType m_effect;
    HexSideTerrainValues m_values;
};

} // namespace staticmodel
