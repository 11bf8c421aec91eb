// TrueType pages are filled row by row, left to right, with one pixel of padding around each
// glyph so linear filtering never reads a neighbour. A page starts 64 pixels high and doubles
// (its texture made again from the CPU copy) until it is square, so a small font fills a small
// texture; glyph positions are kept in pixels, so they stay valid when the page grows. The CPU
// copy is kept while the page is being filled; after each prepare, the rows that changed are
// uploaded in one call.
#include "2d/FontAtlas.h"

#include <algorithm>
#include <cmath>

#include "2d/FontFreeType.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/backend/Enums.h"

namespace ax {

namespace fontatlas {
constexpr int kPadding = 1;
constexpr int kChannels = 2;
// Doubling from here has to land exactly on `kPageSize` (64, 128, 256, 512), because `growPage`
// stops only once it has reached or passed that limit.
constexpr int kFirstPageHeight = 64;

// A page texture over the CPU copy.
Texture2D* makePage(const std::vector<uint8_t>& data, int width, int height) {
    // The caller owns the one reference of the new texture. `startPage` and `growPage` release it
    // after `addTexture` has taken its own.
    auto* texture = new Texture2D();
    if (!texture->initWithData(data.data(), data.size(), backend::PixelFormat::RG8, backend::PixelFormat::RG8, width,
                               height)) {
        texture->release();
        return nullptr;
    }
    texture->setAntiAliasFiltering();
    return texture;
}
}  // namespace fontatlas

FontAtlas::FontAtlas(FontFreeType* font) : _font(font) {
    _font->retain();
    _scale = Director::getInstance()->getContentScaleFactor();
    // Written as a negated test so that NaN also falls back to 1. The other methods divide by the
    // scale.
    if (!(_scale > 0.0f)) {
        _scale = 1.0f;
    }
    _lineHeight = _font->getLineHeight() / _scale;
}

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
    for (auto& [id, texture] : _pages) {
        texture->release();
    }
    if (_font != nullptr) {
        _font->release();
    }
}

bool FontAtlas::getLetterDefinitionForChar(char32_t character, FontLetterDefinition& definition) const {
    auto found = _letters.find(character);
    if (found == _letters.end()) {
        // The output is reset on a miss, so a caller that reuses one definition never sees the
        // previous character's values.
        definition = FontLetterDefinition{};
        return false;
    }
    definition = found->second;
    return true;
}

void FontAtlas::addLetterDefinition(char32_t character, const FontLetterDefinition& definition) {
    _letters[character] = definition;
}

void FontAtlas::addTexture(Texture2D* texture, int id) {
    if (texture == nullptr) {
        return;
    }
    // Retained before the old page is released, so adding the same texture again under its id
    // cannot destroy it in between.
    texture->retain();
    auto [it, inserted] = _pages.emplace(id, texture);
    if (!inserted) {
        it->second->release();
        it->second = texture;
    }
}

Texture2D* FontAtlas::getTexture(int id) const {
    auto found = _pages.find(id);
    return found != _pages.end() ? found->second : nullptr;
}

float FontAtlas::getKerning(char32_t left, char32_t right) const {
    if (_font != nullptr) {
        // The font measures in pixels, hence the division. The stored pairs below are returned as
        // they were given.
        return _font->getKerning(left, right) / _scale;
    }
    if (_kernings.empty()) {
        return 0.0f;
    }
    // The left character fills the high 32 bits, so the order of a pair matters: 'A' then 'V'
    // gives 0x4100000056, and 'V' then 'A' is a different key.
    auto found = _kernings.find((static_cast<uint64_t>(left) << 32) | right);
    return found != _kernings.end() ? found->second : 0.0f;
}

void FontAtlas::setKerning(char32_t left, char32_t right, float amount) {
    _kernings[(static_cast<uint64_t>(left) << 32) | right] = amount;
}

int FontAtlas::getOutlineSize() const {
    return _font != nullptr ? static_cast<int>(std::lround(static_cast<float>(_font->getOutlineSize()) / _scale)) : 0;
}

bool FontAtlas::prepareLetterDefinitions(std::u32string_view text) {
    if (_font == nullptr) {
        return true;
    }
    bool ok = true;
    for (char32_t character : text) {
        if (character == U'\n' || _letters.count(character) != 0) {
            continue;
        }
        // The call stands before `&& ok` so that one failed character does not keep the rest of
        // the text from being rendered.
        ok = renderCharacter(character) && ok;
    }
    uploadDirtyRows();
    return ok;
}

bool FontAtlas::growPage(int neededHeight) {
    int height = _pageHeight;
    // With a height of 64 and 150 needed, this goes to 128 and then 256.
    while (height < neededHeight && height < kPageSize) {
        height *= 2;
    }
    if (height < neededHeight) {
        return false;
    }
    // The width is fixed, so a larger height only appends zeroed rows. Glyphs already copied keep
    // their offsets.
    _pageData.resize(static_cast<size_t>(kPageSize) * height * fontatlas::kChannels, 0);
    Texture2D* texture = fontatlas::makePage(_pageData, kPageSize, height);
    if (texture == nullptr) {
        return false;
    }
    _pageHeight = height;
    addTexture(texture, _currentPage);
    texture->release();
    // The new texture was made from the whole CPU copy, including rows not yet uploaded, so
    // nothing is left to send.
    _dirtyTop = -1;
    _dirtyBottom = -1;
    return true;
}

bool FontAtlas::startPage() {
    // Must come first: the pending rows belong to the old page, whose pixels and id are
    // overwritten below.
    uploadDirtyRows();
    _pageHeight = fontatlas::kFirstPageHeight;
    _pageData.assign(static_cast<size_t>(kPageSize) * _pageHeight * fontatlas::kChannels, 0);
    Texture2D* texture = fontatlas::makePage(_pageData, kPageSize, _pageHeight);
    if (texture == nullptr) {
        return false;
    }
    // Pages are numbered from 0 without gaps, so the count is the next free id.
    _currentPage = static_cast<int>(_pages.size());
    addTexture(texture, _currentPage);
    texture->release();
    _penX = 0;
    _penY = 0;
    _rowHeight = 0;
    return true;
}

bool FontAtlas::renderCharacter(char32_t character) {
    FontFreeType::GlyphBitmap glyph;
    const bool inked = _font->renderCharacter(character, glyph);
    FontLetterDefinition definition;
    definition.xAdvance = glyph.advance / _scale;
    if (!inked) {
        // A space takes room but draws nothing; a character the font lacks takes none.
        definition.validDefinition = glyph.advance > 0.0f || _font->hasGlyph(character);
        _letters[character] = definition;
        return true;
    }
    const int cellW = glyph.width + 2 * fontatlas::kPadding;
    const int cellH = glyph.height + 2 * fontatlas::kPadding;
    // The empty definition is stored all the same, so the glyph is tried and logged once. Later
    // calls find it and skip it.
    if (cellW > kPageSize || cellH > kPageSize) {
        log(LogLevel::Warn, "{}FontAtlas: the glyph U+{:04X} of '{}' is larger than a page; not shown\n",
            static_cast<uint32_t>(character), _font->getFontFile());
        _letters[character] = definition;
        return false;
    }
    if (_currentPage < 0) {
        if (!startPage()) {
            return false;
        }
    }
    // With the pen at 500, a cell 20 wide would end at 520, past 512, so it opens a new row below
    // the tallest cell of this one.
    if (_penX + cellW > kPageSize) {
        _penX = 0;
        _penY += _rowHeight;
        _rowHeight = 0;
    }
    if (_penY + cellH > _pageHeight && !growPage(_penY + cellH)) {
        if (!startPage()) {
            return false;
        }
    }
    const int x0 = _penX + fontatlas::kPadding;
    const int y0 = _penY + fontatlas::kPadding;
    for (int row = 0; row < glyph.height; ++row) {
        const uint8_t* source = glyph.pixels.data() + static_cast<size_t>(row) * glyph.width * fontatlas::kChannels;
        uint8_t* target =
            _pageData.data() + (static_cast<size_t>(y0 + row) * kPageSize + x0) * fontatlas::kChannels;
        // Source rows are packed at the glyph's width while the page's rows are `kPageSize` wide,
        // so each row is copied on its own.
        std::copy(source, source + static_cast<size_t>(glyph.width) * fontatlas::kChannels, target);
    }
    // The changed rows run from `_dirtyTop` up to but not including `_dirtyBottom`, with -1 for
    // none. Glyphs at row 1 with heights 12 and 20 give 1 to 21.
    _dirtyTop = _dirtyTop < 0 ? y0 : std::min(_dirtyTop, y0);
    _dirtyBottom = std::max(_dirtyBottom, y0 + glyph.height);

    definition.validDefinition = true;
    // `U` and `V` stay in pixels while the sizes and offsets are divided into points, so readers
    // must not mix the two.
    definition.U = static_cast<float>(x0);
    definition.V = static_cast<float>(y0);
    definition.width = static_cast<float>(glyph.width) / _scale;
    definition.height = static_cast<float>(glyph.height) / _scale;
    definition.offsetX = static_cast<float>(glyph.left) / _scale;
    // Turns a height above the baseline into a distance below the line's top: an ascender of 30
    // and a top of 22 at scale 2 give 4 points.
    definition.offsetY = (_font->getAscender() - static_cast<float>(glyph.top)) / _scale;
    definition.textureID = _currentPage;
    _letters[character] = definition;

    _penX += cellW;
    _rowHeight = std::max(_rowHeight, cellH);
    return true;
}

void FontAtlas::uploadDirtyRows() {
    if (_dirtyTop < 0 || _currentPage < 0) {
        return;
    }
    Texture2D* page = getTexture(_currentPage);
    const size_t rowBytes = static_cast<size_t>(kPageSize) * fontatlas::kChannels;
    if (page != nullptr) {
        // Whole rows are sent, even for one narrow glyph, because they lie in one unbroken block
        // of the CPU copy.
        page->updateWithSubData(_pageData.data() + static_cast<size_t>(_dirtyTop) * rowBytes, 0, _dirtyTop, kPageSize,
                                _dirtyBottom - _dirtyTop);
    }
    _dirtyTop = -1;
    _dirtyBottom = -1;
}

}  // namespace ax
