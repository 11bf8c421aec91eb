// ax::FontAtlas: the glyphs of one font at one size, packed into page textures, with where
// each character lies in them and how it sits on a line.
//
// A TrueType atlas renders the characters a label needs on demand into 512 × 512 pages of two
// channels (fill coverage in red, outline coverage in green); a bitmap-font or character-map
// atlas holds the page images its font names and a fixed set of definitions. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "2d/Forward.h"
#include "base/Object.h"

namespace ax {

// Where a character's picture lies in a page (pixels) and how it sits on a line (points): its
// left edge `offsetX` right of the pen, its top edge `offsetY` below the top of the line.
struct FontLetterDefinition {
    float U = 0.0f;
    float V = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float xAdvance = 0.0f;
    int textureID = 0;
    // False for a character the font cannot show (it takes no room).
    bool validDefinition = false;
};

class FontAtlas : public Object {
public:
    static constexpr int kPageSize = 512;

    // A TrueType atlas over `font` (retained), empty until characters are prepared. Pages are
    // kPageSize wide and grow in height up to kPageSize as they fill.
    explicit FontAtlas(FontFreeType* font);
    // An atlas with fixed definitions and pages (bitmap font, character map).
    FontAtlas();
    ~FontAtlas() override;

    // Makes sure every character of `text` has a definition: a TrueType atlas renders those
    // it has not yet, starting new pages as they fill. True when nothing failed.
    bool prepareLetterDefinitions(std::u32string_view text);
    // The character's definition; false when the atlas has none.
    bool getLetterDefinitionForChar(char32_t character, FontLetterDefinition& definition) const;
    void addLetterDefinition(char32_t character, const FontLetterDefinition& definition);

    // Page `id` (retained); a later page of the same id replaces it.
    void addTexture(Texture2D* texture, int id);
    Texture2D* getTexture(int id) const;
    size_t getPageCount() const { return _pages.size(); }

    // The distance between two baselines, in points.
    float getLineHeight() const { return _lineHeight; }
    void setLineHeight(float lineHeight) { _lineHeight = lineHeight; }
    // Kerning between two characters in points: the TrueType font's, or the pairs given.
    float getKerning(char32_t left, char32_t right) const;
    void setKerning(char32_t left, char32_t right, float amount);

    FontFreeType* getFontFreeType() const { return _font; }
    // The TrueType outline size in points (0 for none or another kind).
    int getOutlineSize() const;
    // Whether this atlas's pages carry fill and outline channels (TrueType) rather than colour.
    bool isTrueType() const { return _font != nullptr; }
    size_t getDefinitionCount() const { return _letters.size(); }

    // Key of the cache entry that holds this atlas (set by the cache).
    const std::string& getCacheKey() const { return _cacheKey; }
    void setCacheKey(std::string key) { _cacheKey = std::move(key); }

private:
    bool renderCharacter(char32_t character);
    bool startPage();
    // Makes the page being filled at least `neededHeight` high; false when it cannot grow so far.
    bool growPage(int neededHeight);
    void uploadDirtyRows();

    FontFreeType* _font = nullptr;
    std::map<char32_t, FontLetterDefinition> _letters;
    std::map<int, Texture2D*> _pages;
    std::map<uint64_t, float> _kernings;
    std::vector<uint8_t> _pageData;  // the TrueType page being filled
    float _lineHeight = 0.0f;
    float _scale = 1.0f;  // pixels per point
    int _currentPage = -1;
    int _pageHeight = 0;
    int _penX = 0;
    int _penY = 0;
    int _rowHeight = 0;
    int _dirtyTop = -1;
    int _dirtyBottom = -1;
    std::string _cacheKey;
};

}  // namespace ax
