// FreeType faces over font files read whole into memory once (FreeType reads the bytes as long
// as a face lives, so they stay until the library shuts down). The library is started by the first face; a shut-down asked for while faces
// are alive waits for the last one, since a face must be closed before its library.
#include "2d/FontFreeType.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "2d/FontAtlas.h"
#include "base/Autoreleased.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace ax {

namespace fontfreetype {

// State shared by all fonts. `liveFaces` counts successful acquire calls not yet matched by
// releaseLibrary. `files` must outlast the faces, which read straight from its bytes, so it is
// emptied only with the library.
struct Library {
    FT_Library library = nullptr;
    int liveFaces = 0;
    bool shutdownAsked = false;
    // Font files read once, by full path, while the library runs: every size of a font opens a
    // face over the same bytes.
    std::map<std::string, Data, std::less<>> files;
};

Library& library() {
    static Library instance;
    return instance;
}

// Starts the library if needed and counts one user. Each successful call must be paired with one
// releaseLibrary, which ~FontFreeType makes when `_face` is set.
FT_Library acquire() {
    Library& lib = library();
    if (lib.library == nullptr && FT_Init_FreeType(&lib.library) != 0) {
        lib.library = nullptr;
        return nullptr;
    }
    // A new font cancels a shut-down still waiting for older ones; otherwise the library would
    // close as soon as the count next reached zero, though it is in use again.
    lib.shutdownAsked = false;
    ++lib.liveFaces;
    Director::setCachePurge(Director::SceneGraphCache::FreeTypeLibrary, &FontFreeType::shutdownFreeType);
    return lib.library;
}

void shutdownIfIdle() {
    Library& lib = library();
    // Does its work only when all three hold: a shut-down was asked for, no face is counted, and
    // the library runs. Both the request and the last release call it, so their order does not
    // matter.
    if (lib.shutdownAsked && lib.liveFaces == 0 && lib.library != nullptr) {
        lib.files.clear();
        FT_Done_FreeType(lib.library);
        lib.library = nullptr;
        lib.shutdownAsked = false;
    }
}

void releaseLibrary() {
    --library().liveFaces;
    shutdownIfIdle();
}

// Copies an 8-bit coverage bitmap into one channel of a two-channel image whose top-left
// pixel lies at (left, top) in the same grid as the bitmap's (bitmapLeft, bitmapTop).
void blit(const FT_Bitmap& bitmap, int bitmapLeft, int bitmapTop, FontFreeType::GlyphBitmap& image, int channel) {
    // Tops are measured upwards and rows run downwards, hence the opposite order of the two
    // differences. With the grown glyph at left -1, top 12 and the fill at left 1, top 10, both
    // shifts are 2: the fill starts two pixels in and two rows down.
    const int dx = bitmapLeft - image.left;
    const int dy = image.top - bitmapTop;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = dy + static_cast<int>(row);
        // Pixels that fall outside the image are skipped here and in the column test, so nothing
        // is written past the pixel buffer.
        if (y < 0 || y >= image.height) {
            continue;
        }
        // Rows lie `pitch` bytes apart, which may differ from the width because of padding.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = dx + static_cast<int>(column);
            if (x >= 0 && x < image.width) {
                // Two bytes a pixel: in an image 10 wide, x = 4, y = 3, channel 1 is byte (3 * 10
                // + 4) * 2 + 1 = 69.
                image.pixels[(static_cast<size_t>(y) * image.width + x) * 2 + channel] = source[column];
            }
        }
    }
}

}  // namespace fontfreetype

struct FontFreeType::FaceData {
    FT_Face face = nullptr;
};

FontFreeType* FontFreeType::create(std::string_view fontFile, float pixelSize, int outlineSize) {
    auto* font = new FontFreeType();
    return detail::autoreleaseIf(font, font->init(fontFile, pixelSize, outlineSize));
}

// Does nothing when the library was not started, so no request is left behind to close a library
// started later.
void FontFreeType::shutdownFreeType() {
    fontfreetype::Library& lib = fontfreetype::library();
    if (lib.library != nullptr) {
        lib.shutdownAsked = true;
        fontfreetype::shutdownIfIdle();
    }
}

bool FontFreeType::isFreeTypeStarted() { return fontfreetype::library().library != nullptr; }

bool FontFreeType::init(std::string_view fontFile, float pixelSize, int outlineSize) {
    // Written as a negated comparison so that a NaN size is refused too.
    if (!(pixelSize > 0.0f) || fontFile.empty()) {
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fontFile);
    if (path.empty()) {
        log(LogLevel::Warn, "{}FontFreeType: can't find the font file '{}'\n", fontFile);
        return false;
    }
    fontfreetype::Library& registry = fontfreetype::library();
    // The bytes are looked up or read before the library is acquired, so a missing or unreadable
    // file changes no count. Elements of a std::map stay in place as others are added, so the
    // address given to FreeType remains valid.
    auto cached = registry.files.find(path);
    if (cached == registry.files.end()) {
        Data bytes = files->getDataFromFile(path);
        if (bytes.isNull()) {
            log(LogLevel::Warn, "{}FontFreeType: can't read the font file '{}'\n", fontFile);
            return false;
        }
        cached = registry.files.emplace(path, std::move(bytes)).first;
    }
    const Data& bytes = cached->second;
    FT_Library lib = fontfreetype::acquire();
    if (lib == nullptr) {
        return false;
    }
    // Set right after acquire: from here on the destructor sees `_face` and gives the library
    // back, whichever step below fails.
    _face = new FaceData();
    // FreeType reads the bytes in place and does not copy them. At 72 dpi a point equals a pixel,
    // so the size goes in directly as 1/64 units: 24 pixels become 1536. The width of 0 means the
    // same as the height.
    if (FT_New_Memory_Face(lib, bytes.getBytes(), static_cast<FT_Long>(bytes.getSize()), 0, &_face->face) != 0 ||
        !FT_IS_SCALABLE(_face->face) || FT_Select_Charmap(_face->face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Char_Size(_face->face, 0, std::lround(pixelSize * 64.0f), 72, 72) != 0) {
        log(LogLevel::Warn, "{}FontFreeType: '{}' is not a scalable Unicode font\n", fontFile);
        return false;  // the destructor closes what was opened
    }
    _fontFile = std::string(fontFile);
    _pixelSize = pixelSize;
    _outlineSize = std::max(0, outlineSize);
    const FT_Size_Metrics& metrics = _face->face->size->metrics;
    // FreeType's metrics are in 1/64 pixel. With an outline of 2, an ascender of 1216 gives 19 + 2
    // = 21, and a height of 1408 gives 22 + 4 = 26, because the ring adds to both top and bottom.
    _ascender = static_cast<float>(metrics.ascender) / 64.0f + static_cast<float>(_outlineSize);
    _lineHeight = static_cast<float>(metrics.height) / 64.0f + static_cast<float>(2 * _outlineSize);
    return true;
}

FontFreeType::~FontFreeType() {
    if (_face != nullptr) {
        if (_face->face != nullptr) {
            // The face is closed before releaseLibrary, which may shut the library down and free
            // the bytes the face reads.
            FT_Done_Face(_face->face);
        }
        delete _face;
        fontfreetype::releaseLibrary();
    }
}

FontAtlas* FontFreeType::newFontAtlas() {
    return new FontAtlas(this);
}

bool FontFreeType::hasGlyph(char32_t character) const {
    return _face != nullptr && FT_Get_Char_Index(_face->face, character) != 0;
}

float FontFreeType::getKerning(char32_t left, char32_t right) const {
    if (_face == nullptr || !FT_HAS_KERNING(_face->face)) {
        return 0.0f;
    }
    const uint64_t pair = (static_cast<uint64_t>(left) << 32) | right;
    if (const auto found = _kernings.find(pair); found != _kernings.end()) {
        return found->second;
    }
    constexpr size_t kMostPairsKept = 65536;
    // The bound is met by dropping the whole table, not by choosing entries; the pairs still in
    // use are computed again when next asked for.
    if (_kernings.size() >= kMostPairsKept) {
        _kernings.clear();
    }
    FT_Vector kerning{0, 0};
    const FT_UInt a = FT_Get_Char_Index(_face->face, left);
    const FT_UInt b = FT_Get_Char_Index(_face->face, right);
    float amount = 0.0f;
    // A pair with a missing glyph, or a failed query, is remembered as 0. The answer is in 1/64
    // pixel: -64 means one pixel closer.
    if (a != 0 && b != 0 && FT_Get_Kerning(_face->face, a, b, FT_KERNING_DEFAULT, &kerning) == 0) {
        amount = static_cast<float>(kerning.x) / 64.0f;
    }
    _kernings.emplace(pair, amount);
    return amount;
}

bool FontFreeType::renderCharacter(char32_t character, GlyphBitmap& bitmap) const {
    bitmap = GlyphBitmap{};
    if (_face == nullptr) {
        return false;
    }
    FT_Face face = _face->face;
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    // Glyph 0 is the font's "missing" glyph. Embedded bitmaps are refused because the stroker
    // needs an outline.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        return false;
    }
    // Set before the test for contours, so a space returns false yet still tells how far the pen
    // moves; 832 / 64 gives 13 pixels.
    bitmap.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0) {
        return false;
    }

    FT_Glyph outline = nullptr;
    // The copy has to be taken before FT_Render_Glyph, which turns the slot's outline into a
    // bitmap in place. If copying fails, the glyph is rendered without a ring.
    if (_outlineSize > 0 && FT_Get_Glyph(face->glyph, &outline) != 0) {
        outline = nullptr;
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        if (outline != nullptr) {
            FT_Done_Glyph(outline);
        }
        return false;
    }
    const FT_Bitmap& fill = face->glyph->bitmap;
    const int fillLeft = face->glyph->bitmap_left;
    const int fillTop = face->glyph->bitmap_top;

    // The grown glyph: the outside border of a stroke is the glyph with the ring around it.
    FT_BitmapGlyph grown = nullptr;
    if (outline != nullptr) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(fontfreetype::library().library, &stroker) == 0) {
            // The radius is in 1/64 pixel: an outline of 2 pixels is 128.
            FT_Stroker_Set(stroker, _outlineSize * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            // Both calls replace `outline` with their result and destroy what it held before.
            // `grown` is therefore the same object under another type, and the single
            // FT_Done_Glyph at the end frees it.
            if (FT_Glyph_StrokeBorder(&outline, stroker, 0, 1) == 0 &&
                FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                grown = reinterpret_cast<FT_BitmapGlyph>(outline);
            }
            FT_Stroker_Done(stroker);
        }
    }

    // The grown glyph encloses the fill, so its box sets the image size; without a ring the fill's
    // own box does.
    if (grown != nullptr) {
        bitmap.left = grown->left;
        bitmap.top = grown->top;
        bitmap.width = static_cast<int>(grown->bitmap.width);
        bitmap.height = static_cast<int>(grown->bitmap.rows);
    } else {
        bitmap.left = fillLeft;
        bitmap.top = fillTop;
        bitmap.width = static_cast<int>(fill.width);
        bitmap.height = static_cast<int>(fill.rows);
    }
    // Zeroed, so pixels that neither copy reaches stay empty, and the second channel stays 0 when
    // there is no ring.
    bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * bitmap.height * 2, 0);
    fontfreetype::blit(fill, fillLeft, fillTop, bitmap, 0);
    if (grown != nullptr) {
        fontfreetype::blit(grown->bitmap, grown->left, grown->top, bitmap, 1);
    }
    if (outline != nullptr) {
        FT_Done_Glyph(outline);
    }
    return bitmap.width > 0 && bitmap.height > 0;
}

}  // namespace ax
