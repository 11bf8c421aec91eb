// Font lookup and glyph rendering. A name is tried as a PostScript name, then as a family name,
// then as a full name; fontconfig always offers a best match, so a family match counts only
// when the matched face really carries that family. Faces are opened once and kept in a
// registry for the life of the process; FreeType objects are not thread-safe, so every use of a
// face holds the registry's lock.
#include "platform/linux/text/SystemFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_ADVANCES_H

namespace ax {

struct SystemFont::Face {
  FT_Face face = nullptr;
  std::string filePath;
  std::string postScriptName;
  double unitsPerEm = 1.0;
};

namespace {

// The device's own font names that the game and its layouts ask for, and the installed family
// (from fonts-dejavu-core) that stands in for each here. A font file path that does not exist
// names its font by the file's stem, so "fonts/Marker Felt.ttf" arrives as "Marker Felt".
struct StandInFont {
  std::string_view deviceName;
  std::string_view family;
};
constexpr StandInFont kStandInFonts[] = {
    {"Thonburi", "DejaVu Sans"},       {"Verdana", "DejaVu Sans"},   {"Helvetica", "DejaVu Sans"},
    {"Marker Felt", "DejaVu Sans"},    {"Monaco", "DejaVu Sans Mono"},
};

// The stand-in family for a device font name (letter case ignored), or the name itself.
std::string standInName(std::string_view name) {
  for (const StandInFont& font : kStandInFonts) {
    if (font.deviceName.size() == name.size() &&
        std::equal(name.begin(), name.end(), font.deviceName.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return std::string(font.family);
    }
  }
  return std::string(name);
}

class FontRegistry {
public:
  static FontRegistry& get() {
    static FontRegistry registry;
    return registry;
  }

  std::mutex mutex;

  FT_Library library() const { return _library; }

  // The face of an installed font by name; null when there is none. Caller holds the lock.
  SystemFont::Face* findByName(const std::string& name) {
    auto cached = _byName.find(name);
    if (cached != _byName.end()) {
      return cached->second;
    }
    SystemFont::Face* face = nullptr;
    if (!name.empty() && _config != nullptr) {
      face = listExact(FC_POSTSCRIPT_NAME, name);
      if (face == nullptr) {
        face = matchFamily(name);
      }
      if (face == nullptr) {
        face = listExact(FC_FULLNAME, name);
      }
    }
    _byName.emplace(name, face);
    return face;
  }

  // The default sans-serif face; null when no font is installed. Caller holds the lock.
  SystemFont::Face* systemFace() {
    if (!_systemLookedUp) {
      _systemLookedUp = true;
      if (_config != nullptr) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        _system = openMatch(pattern, nullptr, nullptr);
        FcPatternDestroy(pattern);
      }
    }
    return _system;
  }

private:
  FontRegistry() {
    if (FT_Init_FreeType(&_library) != 0) {
      _library = nullptr;
    }
    _config = FcInitLoadConfigAndFonts();
  }

  ~FontRegistry() {
    for (auto& [key, face] : _faces) {
      FT_Done_Face(face->face);
    }
    if (_library != nullptr) {
      FT_Done_FreeType(_library);
    }
    if (_config != nullptr) {
      FcConfigDestroy(_config);
    }
    FcFini();
  }

  // The face listed with exactly this value of `object`; the first by file path when several.
  SystemFont::Face* listExact(const char* object, const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(_config, pattern, objects);
    std::pair<std::string, int> best;
    bool found = false;
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
        continue;
      }
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      std::pair<std::string, int> candidate{reinterpret_cast<const char*>(file), index};
      if (!found || candidate < best) {
        best = std::move(candidate);
        found = true;
      }
    }
    if (set != nullptr) {
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found ? open(best.first, best.second) : nullptr;
  }

  // fontconfig's best face for the family, if that face belongs to the family.
  SystemFont::Face* matchFamily(const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    SystemFont::Face* face = openMatch(pattern, FC_FAMILY, name.c_str());
    FcPatternDestroy(pattern);
    return face;
  }

  // Opens fontconfig's best match for `pattern`; with `object`, only when one of the match's
  // values of that object equals `required` (letter case ignored).
  SystemFont::Face* openMatch(FcPattern* pattern, const char* object, const char* required) {
    FcConfigSubstitute(_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(_config, pattern, &result);
    if (match == nullptr) {
      return nullptr;
    }
    bool accepted = object == nullptr;
    FcChar8* value = nullptr;
    for (int i = 0; !accepted && FcPatternGetString(match, object, i, &value) == FcResultMatch; ++i) {
      accepted = FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(required)) == 0;
    }
    SystemFont::Face* face = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (accepted && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      face = open(reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(match);
    return face;
  }

  SystemFont::Face* open(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    auto found = _faces.find(key);
    if (found != _faces.end()) {
      return found->second.get();
    }
    FT_Face ftFace = nullptr;
    if (_library == nullptr || FT_New_Face(_library, path.c_str(), index, &ftFace) != 0) {
      return nullptr;
    }
    if (!FT_IS_SCALABLE(ftFace)) {
      FT_Done_Face(ftFace);
      return nullptr;
    }
    auto face = std::make_unique<SystemFont::Face>();
    face->face = ftFace;
    face->filePath = path;
    const char* postScript = FT_Get_Postscript_Name(ftFace);
    face->postScriptName = postScript != nullptr ? postScript : "";
    face->unitsPerEm = ftFace->units_per_EM > 0 ? ftFace->units_per_EM : 1.0;
    SystemFont::Face* result = face.get();
    _faces.emplace(std::move(key), std::move(face));
    return result;
  }

  FT_Library _library = nullptr;
  FcConfig* _config = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<SystemFont::Face>> _faces;
  std::map<std::string, SystemFont::Face*, std::less<>> _byName;
  SystemFont::Face* _system = nullptr;
  bool _systemLookedUp = false;
};

// Copies a FreeType coverage bitmap into the image.
void copyBitmap(const FT_Bitmap& bitmap, int32_t left, int32_t top, SystemFont::GlyphImage& image) {
  image.left = left;
  image.top = top;
  image.width = static_cast<int32_t>(bitmap.width);
  image.height = static_cast<int32_t>(bitmap.rows);
  image.coverage.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int32_t row = 0; row < image.height; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::copy(source, source + image.width, image.coverage.begin() + static_cast<std::ptrdiff_t>(row) * image.width);
  }
}

}  // namespace

std::shared_ptr<const SystemFont> SystemFont::findFont(std::string_view name, float size) {
  FontRegistry& registry = FontRegistry::get();
  std::lock_guard lock(registry.mutex);
  Face* face = registry.findByName(standInName(name));
  return face != nullptr ? std::make_shared<const SystemFont>(face, size) : nullptr;
}

std::shared_ptr<const SystemFont> SystemFont::systemFont(float size) {
  FontRegistry& registry = FontRegistry::get();
  std::lock_guard lock(registry.mutex);
  Face* face = registry.systemFace();
  return face != nullptr ? std::make_shared<const SystemFont>(face, size) : nullptr;
}

std::shared_ptr<const SystemFont> SystemFont::withSize(float size) const {
  return std::make_shared<const SystemFont>(_face, size);
}

const std::string& SystemFont::getFilePath() const { return _face->filePath; }

const std::string& SystemFont::getPostScriptName() const { return _face->postScriptName; }

// The vertical metrics come from the face's header and never change, so they need no lock.
float SystemFont::getAscent() const {
  return static_cast<float>(_face->face->ascender * static_cast<double>(_size) / _face->unitsPerEm);
}

float SystemFont::getDescent() const {
  return static_cast<float>(-_face->face->descender * static_cast<double>(_size) / _face->unitsPerEm);
}

float SystemFont::getLeading() const {
  const FT_Face face = _face->face;
  const double gap = face->height - (face->ascender - face->descender);
  return gap > 0 ? static_cast<float>(gap * static_cast<double>(_size) / _face->unitsPerEm) : 0.0f;
}

uint32_t SystemFont::getGlyph(char32_t character) const {
  std::lock_guard lock(FontRegistry::get().mutex);
  return FT_Get_Char_Index(_face->face, character);
}

float SystemFont::getAdvance(uint32_t glyph) const {
  std::lock_guard lock(FontRegistry::get().mutex);
  FT_Fixed advance = 0;
  if (FT_Get_Advance(_face->face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) {
    return 0.0f;
  }
  return static_cast<float>(advance * static_cast<double>(_size) / _face->unitsPerEm);
}

float SystemFont::getKerning(uint32_t left, uint32_t right) const {
  std::lock_guard lock(FontRegistry::get().mutex);
  if (!FT_HAS_KERNING(_face->face)) {
    return 0.0f;
  }
  FT_Vector kerning{0, 0};
  if (FT_Get_Kerning(_face->face, left, right, FT_KERNING_UNSCALED, &kerning) != 0) {
    return 0.0f;
  }
  return static_cast<float>(kerning.x * static_cast<double>(_size) / _face->unitsPerEm);
}

bool SystemFont::renderGlyph(uint32_t glyph, float originX, float originY, Style style, float strokeWidth,
                             GlyphImage& image) const {
  image = GlyphImage{};
  if (!(_size > 0.0f) || (style == Style::Stroke && !(strokeWidth > 0.0f))) {
    return false;
  }
  FontRegistry& registry = FontRegistry::get();
  std::lock_guard lock(registry.mutex);
  FT_Face face = _face->face;
  if (FT_Set_Char_Size(face, 0, std::lround(_size * 64.0f), 72, 72) != 0 ||
      FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0) {
    return false;
  }
  // The whole-pixel part of the origin places the bitmap; the fraction moves the outline.
  const float pixelX = std::floor(originX);
  const float pixelY = std::floor(originY);
  FT_Outline_Translate(&face->glyph->outline, std::lround((originX - pixelX) * 64.0f),
                       -std::lround((originY - pixelY) * 64.0f));
  const auto baseX = static_cast<int32_t>(pixelX);
  const auto baseY = static_cast<int32_t>(pixelY);

  if (style == Style::Fill) {
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      return false;
    }
    copyBitmap(face->glyph->bitmap, baseX + face->glyph->bitmap_left, baseY - face->glyph->bitmap_top, image);
    return image.width > 0 && image.height > 0;
  }

  FT_Glyph outline = nullptr;
  if (FT_Get_Glyph(face->glyph, &outline) != 0) {
    return false;
  }
  FT_Stroker stroker = nullptr;
  bool rendered = false;
  if (FT_Stroker_New(registry.library(), &stroker) == 0) {
    FT_Stroker_Set(stroker, std::lround(strokeWidth * 32.0f), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    if (FT_Glyph_Stroke(&outline, stroker, 1) == 0 && FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
      auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(outline);
      copyBitmap(bitmapGlyph->bitmap, baseX + bitmapGlyph->left, baseY - bitmapGlyph->top, image);
      rendered = image.width > 0 && image.height > 0;
    }
    FT_Stroker_Done(stroker);
  }
  FT_Done_Glyph(outline);
  return rendered;
}

}  // namespace ax
