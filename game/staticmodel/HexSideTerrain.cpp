#include "staticmodel/HexSideTerrain.h"

#include "utils/Log.h"

#include <cctype>

namespace staticmodel {

namespace {

const char* drawModeName(HexSideTerrainDrawMode mode) { return hexSideTerrainDrawModeNames.nameOf(mode); }

} // namespace

HexSideTerrain::HexSideTerrain(HexSideTerrainType type, HexSideTerrainValues values)
    : name_(hexSideTerrainTypeNames.nameOf(type)), type_(type), effect_(hexSideTerrainEffectOf(type)),
      values_(std::move(values))
{
    for (auto& c : name_)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // Each effect allows only some draw modes; a wrong one is corrected, and reported when the
    // file chose it.
    const char* typeName = hexSideTerrainTypeNames.nameOf(type);
    auto& mode = values_.drawMode;
    const bool report = values_.definedInFile;
    if (mode != HexSideTerrainDrawMode::None) {
        switch (effect_) {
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

    if (values_.interpenetrationType && effect_ == HexSideTerrainEffectType::Path) {
        logger_log(LOGGER_WARNING,
            "Hex side terrain '%s': An interpenetrationType was set, but this is invalid for side terrain with the '%s' effect.",
            typeName, hexSideTerrainEffectTypeNames.nameOf(effect_));
        values_.interpenetrationType = nullptr;
    }
    if (values_.hexTerrainEffect != TerrainEndsMovement::None && effect_ != HexSideTerrainEffectType::HexTerrain)
        logger_log(LOGGER_WARNING,
            "Hex side terrain '%s': A hex terrain effect was set, but this is invalid for side terrain with the '%s' effect.",
            typeName, hexSideTerrainEffectTypeNames.nameOf(effect_));
}

} // namespace staticmodel
