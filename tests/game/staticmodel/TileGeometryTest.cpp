// The hex geometry read from the tile set's "open" tile: in points of the art set the sheet belongs
// to, so a high-definition sheet (twice the pixels) gives the same hex spacing as a standard one.
#include "staticmodel/TileGeometry.h"

#include "platform/FileUtils.h"
#include "staticmodel/Mod.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tile_geometry_test {

// A sheet of one frame "core-ingame-5551-green/open01.png" of `size` pixels in `folder`.
void writeSheet(const std::string& folder, const std::string& size)
{
    std::filesystem::create_directories(folder + "core-ingame-5551-green");
    std::ofstream(folder + "core-ingame-5551-green/core-ingame-5551-green.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>core-ingame-5551-green/open01.png</key><dict><key>spriteSourceSize</key><string>"
        << size << "</string></dict></dict></dict></plist>\n";
}

TEST(TileGeometryTest, AHighDefinitionSheetMeasuresInPointsOfItsSet)
{
    struct Case {
        const char* folder;
        const char* size;
        float density;
    };
    const Case cases[] = {
        {"sd/", "{48,42.666668}", 1.0f},
        {"hd/", "{96,85.333336}", 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        vdl::test::TempFolder root;
        writeSheet(root.file(c.folder), c.size);
        auto* files = ax::FileUtils::getInstance();
        const std::vector<std::string> saved = files->getGivenSearchPaths();
        files->setSearchPaths({root.file(c.folder)});
        const staticmodel::TileGeometry tile = staticmodel::readTileGeometry("green", staticmodel::ArtDefinition::Standard);
        files->setSearchPaths(saved);
        EXPECT_FLOAT_EQ(tile.width, 48.0f);
        EXPECT_NEAR(tile.rowHeight, 32.0f, 1e-4f);
        EXPECT_FLOAT_EQ(tile.density, c.density);
    }
}

} // namespace tile_geometry_test
