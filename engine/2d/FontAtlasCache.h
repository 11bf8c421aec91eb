// ax::FontAtlasCache: the process-wide glyph atlases by font: TrueType (file, size, outline),
// bitmap fonts (".fnt" file) and character maps (image, cell size, first character). Labels
// that show the same font share one atlas.
//
// The cache keeps one reference to each atlas; whoever keeps an atlas it was given retains it.
// The director's reset purges the cache: "__ax_PURGE_FONTATLAS" is dispatched, every atlas is
// released and "__ax_RESET_FONTATLAS" follows; labels made earlier fetch their atlas anew at
// their next layout. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "2d/Forward.h"

namespace ax {

// A TrueType font request: file, size in points, outline width in points.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    int outlineSize = 0;
    bool italics = false;
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;

    TTFConfig() = default;
    TTFConfig(std::string_view filePath, float size, int outline = 0)
        : fontFilePath(filePath), fontSize(size), outlineSize(outline) {}
};

class FontAtlasCache {
public:
    static constexpr const char* CMD_PURGE_FONTATLAS = "__ax_PURGE_FONTATLAS";
    static constexpr const char* CMD_RESET_FONTATLAS = "__ax_RESET_FONTATLAS";

    // The atlas of the TrueType font, made on first request; null when the font cannot be read.
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // The atlas of the bitmap-font file, made on first request; null when it cannot be loaded.
    static FontAtlas* getFontAtlasFNT(std::string_view fontFile);
    // The atlas of a character map: cells of itemWidth × itemHeight points, row by row from the
    // image's top-left, cell i showing character startCharMap + i.
    static FontAtlas* getFontAtlasCharMap(std::string_view charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    // Drops the cache's reference to the atlas when nobody else holds it; true when dropped.
    static bool releaseFontAtlas(FontAtlas* atlas);
    // Releases every atlas (the director's reset), announcing it as the header says.
    static void purgeCachedData();
    static size_t getCachedAtlasCount();
    // Counts purges, so a label can tell that the atlas it holds left the cache.
    static uint32_t getPurgeGeneration();
};

}  // namespace ax
