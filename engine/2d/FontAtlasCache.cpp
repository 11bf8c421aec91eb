/*
 * Shares font atlases between users by keeping them in one map under a text key. Each getter
 * builds a key from what makes an atlas distinct, returns the stored atlas if there is one, and
 * otherwise makes it and passes it to `keep`. The map owns one reference to each atlas, and
 * callers get a plain pointer they must retain to hold. An atlas leaves through `releaseFontAtlas`
 * when no one else holds it, or through a purge that empties the whole map.
 */
#include "2d/FontAtlasCache.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "2d/FontAtlas.h"
#include "2d/FontFNT.h"
#include "2d/FontFreeType.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace ax {

namespace fontatlascache {

// `generation` goes up by one with each purge, so a holder can compare it with a saved value to
// learn that its atlas is no longer the cached one.
struct Cache {
    std::map<std::string, FontAtlas*, std::less<>> atlases;
    uint32_t generation = 0;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

FontAtlas* find(const std::string& key) {
    auto& atlases = cache().atlases;
    auto found = atlases.find(key);
    return found != atlases.end() ? found->second : nullptr;
}

// Takes over the one reference of a new atlas: no autorelease stays pending on it, so the count
// is the cache's and its holders' alone, and the atlas leaves the cache as soon as its last holder
// lets it go, even within the frame it was made in.
FontAtlas* keep(std::string key, FontAtlas* atlas) {
    if (atlas == nullptr) {
        return nullptr;
    }
    // `releaseFontAtlas` finds the entry by this key, so it is stored in the atlas before the
    // string is moved into the map.
    atlas->setCacheKey(key);
    Director::setCachePurge(Director::SceneGraphCache::FontAtlases, &FontAtlasCache::purgeCachedData);
    // `emplace` would leave an existing entry in place and the new atlas without an owner. The
    // getters therefore look the key up first.
    cache().atlases.emplace(std::move(key), atlas);
    return atlas;
}

float scaleFactor() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

void dispatch(const char* name) {
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        dispatcher->dispatchCustomEvent(name);
    }
}

}  // namespace fontatlascache

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    if (config.fontFilePath.empty() || !(config.fontSize > 0.0f)) {
        return nullptr;
    }
    const float scale = fontatlascache::scaleFactor();
    const float pixelSize = config.fontSize * scale;
    // Rounded to whole pixels, with negative sizes taken as none: an outline of 1 at scale 1.5
    // becomes 2.
    const int outline = std::max(0, static_cast<int>(std::lround(static_cast<float>(config.outlineSize) * scale)));
    const std::string path = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
    if (path.empty()) {
        log(LogLevel::Warn, "{}FontAtlasCache: can't find the font file '{}'\n", config.fontFilePath);
        return nullptr;
    }
    // The key uses the resolved path and pixel sizes, so two names that lead to the same file
    // share one atlas.
    std::string key = fmt::format("ttf|{}|{}|{}", path, pixelSize, outline);
    if (FontAtlas* atlas = fontatlascache::find(key)) {
        return atlas;
    }
    FontFreeType* font = FontFreeType::create(path, pixelSize, outline);
    return font != nullptr ? fontatlascache::keep(std::move(key), font->newFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(std::string_view fontFile) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty()) {
        log(LogLevel::Warn, "{}FontAtlasCache: can't find the bitmap font '{}'\n", fontFile);
        return nullptr;
    }
    std::string key = "fnt|" + path;
    if (FontAtlas* atlas = fontatlascache::find(key)) {
        return atlas;
    }
    FontFNT* font = FontFNT::create(path);
    return font != nullptr ? fontatlascache::keep(std::move(key), font->newFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(std::string_view charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap) {
    TextureCache* textures = Director::getInstance()->getTextureCache();
    Texture2D* texture = textures != nullptr ? textures->addImage(charMapFile) : nullptr;
    if (texture == nullptr) {
        log(LogLevel::Warn, "{}FontAtlasCache: can't load the character map '{}'\n", charMapFile);
        return nullptr;
    }
    return getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap);
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (texture == nullptr || itemWidth <= 0 || itemHeight <= 0 || startCharMap < 0) {
        return nullptr;
    }
    // The texture's address can serve as a key because the atlas retains the texture: while the
    // entry exists, no other texture can take that address.
    std::string key = fmt::format("charmap|{}|{}|{}|{}", static_cast<const void*>(texture), itemWidth, itemHeight,
                                  startCharMap);
    if (FontAtlas* atlas = fontatlascache::find(key)) {
        return atlas;
    }
    const float scale = fontatlascache::scaleFactor();
    const int cellW = static_cast<int>(static_cast<float>(itemWidth) * scale);
    const int cellH = static_cast<int>(static_cast<float>(itemHeight) * scale);
    // Truncation can give 0, as with an item width of 1 at scale 0.5, and the divisions below need
    // cells of at least one pixel.
    if (cellW <= 0 || cellH <= 0) {
        return nullptr;
    }
    // A remainder at the edge is dropped: an image 100 pixels wide with 32 pixel cells has 3
    // columns.
    const int columns = texture->getPixelsWide() / cellW;
    const int rows = texture->getPixelsHigh() / cellH;
    auto* atlas = new FontAtlas();
    atlas->addTexture(texture, 0);
    atlas->setLineHeight(static_cast<float>(itemHeight));
    // Only whole cells inside the image get a character.
    const int64_t cells = static_cast<int64_t>(columns) * rows;
    // Stops at the last Unicode code point even if the image has cells left. The 64-bit index
    // keeps the sum from overflowing for a large `startCharMap`.
    for (int64_t i = 0; i < cells && startCharMap + i <= 0x10FFFF; ++i) {
        FontLetterDefinition letter;
        // Cells are counted along each row from the top left: with 16 columns of 32 by 32 pixels,
        // cell 18 is column 2 of row 1, at `U` 64 and `V` 32. The sizes below are in points.
        letter.U = static_cast<float>((i % columns) * cellW);
        letter.V = static_cast<float>((i / columns) * cellH);
        letter.width = static_cast<float>(itemWidth);
        letter.height = static_cast<float>(itemHeight);
        letter.xAdvance = static_cast<float>(itemWidth);
        letter.validDefinition = true;
        atlas->addLetterDefinition(static_cast<char32_t>(startCharMap + i), letter);
    }
    return fontatlascache::keep(std::move(key), atlas);
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    if (atlas == nullptr) {
        return false;
    }
    auto& atlases = fontatlascache::cache().atlases;
    auto found = atlases.find(atlas->getCacheKey());
    // A count above 1 means someone besides the cache still holds the atlas. The pointer is
    // compared too, because after a purge a new atlas may be stored under the same key as an old
    // one.
    if (found == atlases.end() || found->second != atlas || atlas->getReferenceCount() > 1) {
        return false;
    }
    // Erased before the release, so the map never holds a pointer to a destroyed atlas.
    atlases.erase(found);
    atlas->release();
    return true;
}

void FontAtlasCache::purgeCachedData() {
    fontatlascache::Cache& cache = fontatlascache::cache();
    // Sent while the old atlases are still cached and alive, so listeners can let go of them
    // first.
    fontatlascache::dispatch(CMD_PURGE_FONTATLAS);
    // The map is emptied before anything is released, so a lookup made during the releases cannot
    // return an atlas that is going away. The `clear` is needed because a moved-from map is not
    // guaranteed to be empty.
    auto atlases = std::move(cache.atlases);
    cache.atlases.clear();
    ++cache.generation;
    for (auto& [key, atlas] : atlases) {
        // Drops only the cache's reference. An atlas someone still holds lives on outside the
        // cache.
        atlas->release();
    }
    // Sent last, when the cache is empty and the generation has moved on, so listeners that ask
    // for an atlas now get a new one.
    fontatlascache::dispatch(CMD_RESET_FONTATLAS);
}

size_t FontAtlasCache::getCachedAtlasCount() { return fontatlascache::cache().atlases.size(); }

uint32_t FontAtlasCache::getPurgeGeneration() { return fontatlascache::cache().generation; }

}  // namespace ax
