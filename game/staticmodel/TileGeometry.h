// The size of a hex on screen, taken from the "open" tile of the mod's default terrain tile set.
#pragma once

#include <string>

namespace staticmodel {

enum class ArtDefinition;

struct TileGeometry {
    float width = 48.0f;
    float rowHeight = 32.0f;
    // Pixels of the sheet's texture per point: 2 for a sheet of the high-definition set (a folder
    // named "hd"), else 1. Width and row height are in points.
    float density = 1.0f;
};

// Looks the frame "<sheet>/open01.png" up in the sheets of tile set `tileset`
// ("core-ingame-5551-<tileset>"); the tile's width, and three quarters of its height as the row
// height, in points of the set the sheet belongs to. The defaults (48, 32) when no sheet holds
// the frame; every miss is logged.
TileGeometry readTileGeometry(const std::string& tileset, ArtDefinition art);

} // namespace staticmodel
