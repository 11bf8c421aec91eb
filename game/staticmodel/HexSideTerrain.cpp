/*
 * Turns the values read for one hex-side terrain type into a consistent record. The effect follows
 * from the type alone, and the constructor then checks the draw mode, the interpenetration type
 * and the hex terrain effect against it. Problems are logged and never thrown, so a record always
 * results.
 */
#include "staticmodel/HexSideTerrain.h"

#include "utils/Log.h"

#include <cctype>

namespace staticmodel {

namespace {

const char* drawModeName(HexSideTerrainDrawMode mode) { return hexSideTerrainDrawModeNames.nameOf(mode); }

} // namespace

// The values are moved into the record, so the body must work on m_values and not on the emptied
// parameter.
HexSideTerrain::HexSideTerrain(HexSideTerrainType type, HexSideTerrainValues values)
    : m_name(hexSideTerrainTypeNames.nameOf(type)), m_type(type), m_effect(hexSideTerrainEffectOf(type)),
      m_values(std::move(values))
{
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (auto& c : m_name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // Each effect allows only some draw modes; a wrong one is corrected, and reported when the
    // file chose it.
    const char* typeName = hexSideTerrainTypeNames.nameOf(type);
    auto& mode = m_values.drawMode;
    // A type absent from the file still has the default Overlay64, which no edge effect allows. An
    // EdgeDirected type then becomes EdgeJoiningDirected without a warning.
    const bool report = m_values.definedInFile;
    // None is accepted for every effect and passes through unchanged.
    if (mode != HexSideTerrainDrawMode::None) {
        switch (m_effect) {
        case HexSideTerrainEffectType::Path:
        case HexSideTerrainEffectType::HexTerrain:
            if (mode != HexSideTerrainDrawMode::WholeHex64 && mode != HexSideTerrainDrawMode::Overlay64) {
                if (report)
                    logger_log(LOGGER_WARNING, "Hex side terrain '%s': Invalid draw mode '%s' (valid options are: '%s', '%s')",
                        typeName, drawModeName(mode), "WholeHex64", "Overlay64");
                mode = HexSideTerrainDrawMode::Overlay64;
            }
            break;
        case HexSideTerrainEffectType::EdgeNonDirected:
            if (mode != HexSideTerrainDrawMode::EdgeNonJoining && mode != HexSideTerrainDrawMode::EdgeJoiningNonDirected &&
                mode != HexSideTerrainDrawMode::EdgeStream) {
                if (report)
                    logger_log(LOGGER_WARNING,
                        "Hex side terrain '%s': Invalid draw mode '%s' (valid options are: '%s', '%s', '%s')", typeName,
                        drawModeName(mode), "EdgeJoiningNonDirected", "EdgeNonJoining", "EdgeStream");
                mode = HexSideTerrainDrawMode::EdgeNonJoining;
            }
            break;
        case HexSideTerrainEffectType::EdgeDirected:
            if (mode != HexSideTerrainDrawMode::EdgeJoiningDirected) {
                if (report)
                    logger_log(LOGGER_WARNING, "Hex side terrain '%s': Invalid draw mode '%s' (must be '%s')", typeName,
                        drawModeName(mode), "EdgeJoiningDirected");
                mode = HexSideTerrainDrawMode::EdgeJoiningDirected;
            }
            break;
        }
    }

    // A Path record never keeps an interpenetration type, so HexSideTerrainList::collectPerType
    // yields null for it.
    if (m_values.interpenetrationType && m_effect == HexSideTerrainEffectType::Path) {
        logger_log(LOGGER_WARNING,
            "Hex side terrain '%s': An interpenetrationType was set, but this is invalid for side terrain with the '%s' effect.",
            typeName, hexSideTerrainEffectTypeNames.nameOf(m_effect));
        m_values.interpenetrationType = nullptr;
    }
    // This check only reports. The value stays as given, so hexTerrainEffect() can differ from
    // None for other effects too, and a reader that cares must look at effect() as well.
    if (m_values.hexTerrainEffect != TerrainEndsMovement::None && m_effect != HexSideTerrainEffectType::HexTerrain)
        logger_log(LOGGER_WARNING,
            "Hex side terrain '%s': A hex terrain effect was set, but this is invalid for side terrain with the '%s' effect.",
            typeName, hexSideTerrainEffectTypeNames.nameOf(m_effect));
}

} // namespace staticmodel
