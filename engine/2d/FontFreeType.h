// ax::FontFreeType: one TrueType font file at one size, read with FreeType, that renders the
// glyphs of a label's glyph atlas. Each rendered glyph has two 8-bit channels per pixel: the
// fill's coverage, and (with an outline size) the coverage of the glyph grown by the outline.
//
// Sizes are in pixels of the atlas: the font size in points times the director's content
// scale factor. The FreeType library is process-wide, started by the first font and shut down
// by the director's reset once no font still uses it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "2d/Forward.h"
#include "base/Object.h"

namespace ax {

class FontFreeType : public Object {
public:
    // A glyph's pixels: `width` × `height`, two bytes a pixel (fill, outline), rows top to
    // bottom; its left edge `left` pixels right of the pen and its top edge `top` pixels above
    // the baseline.
    struct GlyphBitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        float advance = 0.0f;
        std::vector<uint8_t> pixels;
    };

    // The font file (found through the file utilities) at `pixelSize`, with an outline
    // `outlineSize` pixels wide (0: none); autoreleased, null when the file cannot be read or
    // is not a scalable font.
    static FontFreeType* create(std::string_view fontFile, float pixelSize, int outlineSize);

    // The director's reset: shuts the library down when it was started, at once when no font
    // is alive, else when the last one goes. Nothing when it was not started.
    static void shutdownFreeType();
    static bool isFreeTypeStarted();

    ~FontFreeType() override;

    // A new, empty atlas whose glyphs this font renders (the atlas retains the font); the caller
    // owns its one reference.
    FontAtlas* newFontAtlas();

    const std::string& getFontFile() const { return _fontFile; }
    float getPixelSize() const { return _pixelSize; }
    int getOutlineSize() const { return _outlineSize; }
    // Baseline below the top of a line, and the distance between two baselines, in pixels.
    float getAscender() const { return _ascender; }
    float getLineHeight() const { return _lineHeight; }

    // Renders a character; false (and an empty bitmap with the advance set) for one without
    // ink such as a space, false with advance 0 when the font has no glyph for it.
    bool renderCharacter(char32_t character, GlyphBitmap& bitmap) const;
    bool hasGlyph(char32_t character) const;
    // The pen's adjustment between two characters, in pixels (usually 0 or negative).
    float getKerning(char32_t left, char32_t right) const;

private:
    FontFreeType() = default;
    bool init(std::string_view fontFile, float pixelSize, int outlineSize);

    struct FaceData;
    FaceData* _face = nullptr;
    std::string _fontFile;
    float _pixelSize = 0.0f;
    int _outlineSize = 0;
    float _ascender = 0.0f;
    float _lineHeight = 0.0f;
    // Kerning by character pair (left in the high half), filled as labels ask: each layout asks
    // for every neighbouring pair, and FreeType's answer takes two character-map searches and a
    // kerning-table search. Emptied when it grows past a bound, so text of many scripts cannot
    // grow it without end.
    mutable std::unordered_map<uint64_t, float> _kernings;
};

}  // namespace ax
