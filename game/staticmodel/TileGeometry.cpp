/*
 * Measures the on-screen hex from the sprite sheet entry of the tile set's open tile. Candidate
 * sheets are tried in order, and the first one holding the frame decides the result. Its pixel
 * size is then converted to points according to the folder the sheet was actually found in.
 */
#include "staticmodel/TileGeometry.h"

#include "base/GeometryFromString.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "staticmodel/Mod.h"
#include "utils/Files.h"
#include "utils/Log.h"

namespace staticmodel {

namespace {

// Whether a folder on the way to `path` is the high-definition art folder.
bool inHighDefinitionFolder(const std::string& path)
{
    // The first test covers a relative path that begins with the folder; the slashes in the second
    // keep names such as "xhd/" from matching.
    return path.starts_with("hd/") || path.find("/hd/") != std::string::npos;
}

} // namespace

TileGeometry readTileGeometry(const std::string& tileset, ArtDefinition art)
{
    // Starts with the defaults, so each exit without a measurement returns 48 by 32 at density 1.
    TileGeometry geometry;
    const std::string sheet = "core-ingame-5551-" + tileset;
    const std::string frameName = sheet + "/open01.png";

    std::vector<std::string> candidates;
    if (art == ArtDefinition::High)
        vdl::utils::findNumberedPlists(sheet, candidates);
    // Used for standard art, and also for high-definition art when no numbered sheets were found.
    if (candidates.empty())
        candidates.push_back(sheet + "/" + sheet);

    auto* files = ax::FileUtils::getInstance();
    for (const auto& candidate : candidates) {
        const std::string file = candidate + ".plist";
        const std::string path = files->fullPathForFilename(file);
        if (path.empty()) {
            logger_log(LOGGER_WARNING, "Mod: cannot find %s", file.c_str());
            continue;
        }
        const ax::ValueMap sheetMap = files->getValueMapFromFile(path);
        auto frames = sheetMap.find("frames");
        // A sheet without a frame map, or without this tile, is passed over and the next candidate
        // is tried.
        if (frames == sheetMap.end() || frames->second.getType() != ax::Value::Type::MAP)
            continue;
        const ax::ValueMap& frameMap = frames->second.asValueMap();
        auto frame = frameMap.find(frameName);
        if (frame == frameMap.end() || frame->second.getType() != ax::Value::Type::MAP)
            continue;
        const ax::ValueMap& entry = frame->second.asValueMap();
        if (auto source = entry.find("spriteSourceSize"); source != entry.end()) {
            // Preferred over "frame" because it gives the untrimmed size; packers may cut
            // transparent borders from the frame rectangle.
            const ax::Vec2 size = ax::PointFromString(source->second.asString());
            geometry.width = size.x;
            geometry.rowHeight = size.y * 0.75f;
        } else if (auto rect = entry.find("frame"); rect != entry.end()) {
            const ax::Rect bounds = ax::RectFromString(rect->second.asString());
            geometry.width = bounds.size.width;
            geometry.rowHeight = bounds.size.height * 0.75f;
        } else {
            logger_log(LOGGER_WARNING, "Did not find keys 'spriteSourceSize' or 'frame' in '%s'", path.c_str());
            return geometry;
        }
        // Density follows the resolved path, not `art`, so a fallback to a standard sheet is not
        // halved. A 128 by 128 tile in the "hd" folder gives width 128 / 2 = 64 and row height 96
        // / 2 = 48.
        if (inHighDefinitionFolder(path)) {
            geometry.density = 2.0f;
            geometry.width /= geometry.density;
            geometry.rowHeight /= geometry.density;
        }
        return geometry;
    }
    logger_log(LOGGER_WARNING, "Did not find a tile called %s", frameName.c_str());
    return geometry;
}

} // namespace staticmodel
