// ax::FontFNT: a bitmap font in the AngelCode BMFont text format (".fnt"): page images with
// the picture of every character, the line height and the kerning pairs.
//
// Configurations read from files are cached by full path for the process; the director's reset
// empties the cache (FontFNT::purgeCachedData). A character whose picture does not lie inside
// its page is skipped with a log line, so nothing is ever read outside a page.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "2d/Forward.h"
#include "base/Object.h"
#include "base/Rect.h"

namespace ax {

// One character of a bitmap font: its picture in its page (pixels) and its placement.
struct BMFontDef {
    char32_t charID = 0;
    Rect rect;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration : public Object {
public:
    // The parsed file (cached by full path); null when it cannot be read or names no page.
    static BMFontConfiguration* create(std::string_view fntFile);
    // Parses `text`; page files are taken relative to `fntPath`'s folder. Lines it does not
    // know are ignored; bad numbers read as 0. Returns false when no page or no character
    // was read.
    bool initWithText(std::string_view text, std::string_view fntPath);
    // Drops (with a log line) the characters whose picture is not inside the page of the
    // given size; returns how many were dropped.
    size_t dropCharactersOutside(int page, int pageWidth, int pageHeight);

    std::map<char32_t, BMFontDef> fontDefDictionary;
    // Kerning amounts by (first << 32 | second).
    std::map<uint64_t, int> kerning;
    std::map<int, std::string> pageFiles;
    int commonHeight = 0;
    int base = 0;
    int fontSize = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::string fileName;
};

class FontFNT : public Object {
public:
    // The font of the file; autoreleased, null when the file cannot be read.
    static FontFNT* create(std::string_view fntFile);
    // Empties the configuration cache (the director's reset).
    static void purgeCachedData();
    static size_t getCachedConfigurationCount();

    ~FontFNT() override;

    // A new atlas, whose one reference the caller owns, with the font's pages loaded through the
    // texture cache and a definition for every character inside its page; null when a page cannot
    // be loaded.
    FontAtlas* newFontAtlas();
    int getOriginalFontSize() const;
    const BMFontConfiguration* getConfiguration() const { return _configuration; }

private:
    explicit FontFNT(BMFontConfiguration* configuration);
    BMFontConfiguration* _configuration;
};

}  // namespace ax
