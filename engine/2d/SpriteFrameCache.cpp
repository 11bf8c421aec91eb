/*
 * Keeps sprite frames by name and fills itself from sheet files through loaders chosen by a format
 * number. A request is resolved to a full path and handed to a loader, which parses the sheet,
 * finds its texture and passes accepted frames back through addSheetFrame. Three maps have to
 * change together: the frames by name, the sheet of a frame, and the names a sheet still provides.
 * The cache holds one reference to each stored frame and releases it when the entry goes. Frames
 * added by hand belong to no sheet.
 */
#include "2d/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/GeometryFromString.h"
#include "base/Log.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace ax {

namespace sprite_frame_cache_cpp {

// Created on demand by getInstance and deleted by destroyInstance, after which getInstance builds
// a fresh cache.
SpriteFrameCache* instance = nullptr;

void purge() { SpriteFrameCache::destroyInstance(); }

// Keeps the slash so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and a
// path without a slash gives an empty string.
std::string directoryOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The result points into the map, so it is valid only while the map lives and the entry stays in
// it.
const Value* find(const ValueMap& map, std::string_view key) {
    auto found = map.find(std::string(key));
    return found == map.end() ? nullptr : &found->second;
}

// A value of another type counts as missing, so callers see an empty string in both cases.
std::string text(const ValueMap& map, std::string_view key) {
    const Value* value = find(map, key);
    return value != nullptr && value->getType() == Value::Type::STRING ? value->asString() : std::string();
}

float number(const ValueMap& map, std::string_view key) {
    const Value* value = find(map, key);
    return value != nullptr ? value->asFloat() : 0.0f;
}

bool flag(const ValueMap& map, std::string_view key) {
    const Value* value = find(map, key);
    return value != nullptr && value->asBool();
}

// One frame's rectangle, rotation, offset and untrimmed size from its dictionary in one of the
// four frame formats of a plist sheet; false for a format this loader does not read.
bool readFrame(const ValueMap& frame, int format, Rect& rect, bool& rotated, Vec2& offset, Size& original) {
    rotated = false;
    switch (format) {
        case 0:
            // This format holds separate numbers and has no rotation; a missing key reads as 0.
            // The untrimmed size may be given with negative numbers, hence the absolute values.
            rect = Rect(number(frame, "x"), number(frame, "y"), number(frame, "width"), number(frame, "height"));
            offset = Vec2(number(frame, "offsetX"), number(frame, "offsetY"));
            original = Size(std::abs(number(frame, "originalWidth")), std::abs(number(frame, "originalHeight")));
            return true;
        case 1:
        case 2:
            rect = RectFromString(text(frame, "frame"));
            // Formats 1 and 2 share their keys, but the rotation flag is honoured only in format
            // 2.
            rotated = format == 2 && flag(frame, "rotated");
            offset = PointFromString(text(frame, "offset"));
            original = SizeFromString(text(frame, "sourceSize"));
            return true;
        case 3: {
            const Size size = SizeFromString(text(frame, "spriteSize"));
            const Rect textureRect = RectFromString(text(frame, "textureRect"));
            // Only the origin of textureRect is used; the size comes from spriteSize and is the
            // unturned one, which insideTexture swaps for a rotated frame.
            rect = Rect(textureRect.origin, size);
            rotated = flag(frame, "textureRotated");
            offset = PointFromString(text(frame, "spriteOffset"));
            original = SizeFromString(text(frame, "spriteSourceSize"));
            return true;
        }
        default:
            return false;
    }
}

// Whether the rectangle (in texture pixels; stored turned when rotated) lies inside the texture.
bool insideTexture(const Rect& rect, bool rotated, const Texture2D* texture) {
    // A rotated frame of 30 × 50 at (10, 20) covers 50 × 30 in the texture, so it needs a texture
    // of at least 60 × 50 pixels.
    const float width = rotated ? rect.size.height : rect.size.width;
    const float height = rotated ? rect.size.width : rect.size.height;
    const float values[] = {rect.origin.x, rect.origin.y, width, height};
    for (float value : values) {
        // NaN compares false with everything, so the sign test alone would let it through.
        if (!std::isfinite(value) || value < 0.0f) {
            return false;
        }
    }
    return rect.origin.x + width <= static_cast<float>(texture->getPixelsWide()) &&
           rect.origin.y + height <= static_cast<float>(texture->getPixelsHigh());
}

}  // namespace sprite_frame_cache_cpp

// ---------------------------------------------------------------------------------------------
// The plist sheet loader
// ---------------------------------------------------------------------------------------------

void PlistSpriteSheetLoader::load(const SpriteSheetRequest& request, SpriteFrameCache& cache) {
    using namespace sprite_frame_cache_cpp;
    FileUtils* files = FileUtils::getInstance();
    const ValueMap sheet = files->getValueMapFromFile(request.sheetPath);
    // The texture is chosen in a fixed order: the one in the request, the image file in the
    // request, the name in the sheet's metadata, and last the sheet's own path with a .png ending.
    // The image file from the request is used as given, without the sheet's directory.
    Texture2D* texture = request.texture;
    if (texture == nullptr) {
        std::string textureName = request.imageFile;
        if (textureName.empty()) {
            if (const Value* metadata = find(sheet, "metadata");
                metadata != nullptr && metadata->getType() == Value::Type::MAP) {
                textureName = text(metadata->asValueMap(), "textureFileName");
            }
            if (textureName.empty()) {
                const std::string& path = request.sheetPath;
                const size_t dot = path.find_last_of('.');
                const size_t slash = path.find_last_of('/');
                // A dot counts as an extension only after the last slash: "ui/menu.plist" gives
                // "ui/menu.png", while "a.b/menu" gives "a.b/menu.png".
                const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
                textureName = (hasExtension ? path.substr(0, dot) : path) + ".png";
            } else {
                // Named relative to the sheet.
                textureName = directoryOf(request.sheetPath) + textureName;
            }
        }
        TextureCache* textures = Director::getInstance()->getTextureCache();
        texture = textures != nullptr ? textures->addImage(textureName) : nullptr;
        if (texture == nullptr) {
            log(LogLevel::Warn, "{}SpriteFrameCache: no texture '{}' for the sheet '{}'\n", textureName,
                request.sheetPath);
            return;
        }
    }
    addFrames(sheet, request.sheetPath, texture, cache);
}

// Checks and converts the entries one by one. A bad rectangle or size skips just that entry,
// whereas an unknown format ends the whole sheet, because the format is the same for all its
// entries.
void PlistSpriteSheetLoader::addFrames(const ValueMap& sheet, const std::string& sheetPath, Texture2D* texture,
                                       SpriteFrameCache& cache) {
    using namespace sprite_frame_cache_cpp;
    const Value* frames = find(sheet, "frames");
    if (frames == nullptr || frames->getType() != Value::Type::MAP) {
        return;
    }
    // A sheet without metadata, or without a format in it, is read as format 0.
    int format = 0;
    if (const Value* metadata = find(sheet, "metadata"); metadata != nullptr && metadata->getType() == Value::Type::MAP) {
        if (const Value* value = find(metadata->asValueMap(), "format"); value != nullptr) {
            format = value->asInt();
        }
    }
    // Sheets give pixels of the texture; frames keep points.
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Name order, so what a sheet adds does not depend on the map's layout.
    const ValueMap& entries = frames->asValueMap();
    // Holds pointers to the map's keys and values to avoid copying them; this relies on the sheet
    // staying unchanged during the loop.
    std::vector<std::pair<const std::string*, const Value*>> ordered;
    ordered.reserve(entries.size());
    for (const auto& [key, entry] : entries) {
        ordered.emplace_back(&key, &entry);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    for (const auto& [namePointer, valuePointer] : ordered) {
        const std::string& name = *namePointer;
        const Value& value = *valuePointer;
        // The first frame of a name wins: one already in the cache is neither replaced nor taken
        // over by this sheet. The test also spares the work of parsing it.
        if (value.getType() != Value::Type::MAP || cache.getSpriteFrameByName(name) != nullptr) {
            continue;
        }
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (!readFrame(value.asValueMap(), format, rect, rotated, offset, original)) {
            log(LogLevel::Warn, "{}SpriteFrameCache: the sheet '{}' has the unknown frame format {}\n", sheetPath,
                format);
            return;
        }
        // Has to come before the division by the scale, since the texture's bounds are in pixels.
        if (!insideTexture(rect, rotated, texture)) {
            log(LogLevel::Warn, "{}SpriteFrameCache: the frame '{}' of the sheet '{}' lies outside its texture; skipped\n",
                name, sheetPath);
            continue;
        }
        if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(original.width) ||
            !std::isfinite(original.height)) {
            log(LogLevel::Warn, "{}SpriteFrameCache: the frame '{}' of the sheet '{}' has no usable size; skipped\n",
                name, sheetPath);
            continue;
        }
        // With a scale factor of 2, a 64-pixel width becomes 32 points here, and the frame's init
        // derives the 64 pixels again.
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            texture, Rect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale),
            rotated, Vec2(offset.x / scale, offset.y / scale), Size(original.width / scale, original.height / scale));
        if (frame != nullptr && format == 3) {
            // The anchor is not divided by the scale, unlike the offset and sizes. Without a text
            // value the frame keeps reporting that it has no anchor.
            if (const std::string anchor = text(value.asValueMap(), "anchor"); !anchor.empty()) {
                frame->setAnchorPoint(PointFromString(anchor));
            }
        }
        if (frame != nullptr) {
            cache.addSheetFrame(sheetPath, name, frame);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The cache
// ---------------------------------------------------------------------------------------------

SpriteFrameCache::SpriteFrameCache() {
    registerSpriteSheetLoader(std::make_unique<PlistSpriteSheetLoader>());
}

// The purge function is registered together with each new instance, which lets the Director
// destroy the cache without holding a pointer to it.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (sprite_frame_cache_cpp::instance == nullptr) {
        sprite_frame_cache_cpp::instance = new SpriteFrameCache();
        Director::setCachePurge(Director::SceneGraphCache::SpriteFrames, &sprite_frame_cache_cpp::purge);
    }
    return sprite_frame_cache_cpp::instance;
}

void SpriteFrameCache::destroyInstance() {
    delete sprite_frame_cache_cpp::instance;
    sprite_frame_cache_cpp::instance = nullptr;
}

bool SpriteFrameCache::hasInstance() { return sprite_frame_cache_cpp::instance != nullptr; }

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

// Takes ownership. A loader already registered for the same format is destroyed and replaced; null
// is ignored.
void SpriteFrameCache::registerSpriteSheetLoader(std::unique_ptr<SpriteSheetLoader> loader) {
    if (loader != nullptr) {
        const uint32_t format = loader->getFormat();
        _loaders[format] = std::move(loader);
    }
}

void SpriteFrameCache::deregisterSpriteSheetLoader(uint32_t format) { _loaders.erase(format); }

SpriteSheetLoader* SpriteFrameCache::getSpriteSheetLoader(uint32_t format) const {
    auto found = _loaders.find(format);
    return found == _loaders.end() ? nullptr : found->second.get();
}

// Returns just the frames this call added, so loading the same sheet again gives an empty list
// when its names are all still cached. The pointers carry no reference of their own for the
// caller.
std::vector<SpriteFrame*> SpriteFrameCache::load(uint32_t format, SpriteSheetRequest request) {
    std::vector<SpriteFrame*> added;
    SpriteSheetLoader* loader = getSpriteSheetLoader(format);
    if (loader == nullptr || request.sheetPath.empty()) {
        return added;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(request.sheetPath);
    if (fullPath.empty()) {
        return added;
    }
    // The full path becomes the sheet's key in the maps, so different spellings that resolve to
    // one file share an entry.
    request.sheetPath = fullPath;
    std::vector<SpriteFrame*>* outer = _added;
    // addSheetFrame reports into this list while the loader runs. The previous pointer is put back
    // afterwards, so a loader that loads another sheet through the cache does not lose the outer
    // call's list.
    _added = &added;
    loader->load(request, *this);
    _added = outer;
    return added;
}

std::vector<SpriteFrame*> SpriteFrameCache::addSpriteFramesWithFile(std::string_view sheet, uint32_t format) {
    return load(format, SpriteSheetRequest{std::string(sheet), {}, nullptr});
}

std::vector<SpriteFrame*> SpriteFrameCache::addSpriteFramesWithFile(std::string_view sheet, Texture2D* texture) {
    // A null texture in a request means "find one", so it is refused here instead of silently
    // loading the sheet's own image.
    if (texture == nullptr) {
        return {};
    }
    return load(kPlistFormat, SpriteSheetRequest{std::string(sheet), {}, texture});
}

std::vector<SpriteFrame*> SpriteFrameCache::addSpriteFramesWithFileAndTexture(std::string_view sheet,
                                                                              std::string_view imageFile,
                                                                              uint32_t format) {
    if (imageFile.empty()) {
        return {};
    }
    return load(format, SpriteSheetRequest{std::string(sheet), std::string(imageFile), nullptr});
}

// Looks for the path as given first, which avoids a file lookup, then for the resolved one. A
// sheet counts as loaded only while it still provides a frame: one whose names were all taken
// already, or whose frames have since been removed or replaced, gives false.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(std::string_view sheet) const {
    if (sheet.empty()) {
        return false;
    }
    if (_sheets.find(sheet) != _sheets.end()) {
        return true;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(sheet);
    return !fullPath.empty() && _sheets.find(fullPath) != _sheets.end();
}

bool SpriteFrameCache::removeSpriteFramesFromFile(std::string_view sheet) {
    auto found = _sheets.find(sheet);
    if (found == _sheets.end() && !sheet.empty()) {
        found = _sheets.find(FileUtils::getInstance()->fullPathForFilename(sheet));
    }
    if (found == _sheets.end()) {
        return false;
    }
    // The names are moved out because erasing the entry destroys its list. They cover only frames
    // the sheet still provides, so a frame added by hand under one of its old names survives.
    const std::vector<std::string> names = std::move(found->second);
    _sheets.erase(found);
    for (const std::string& name : names) {
        auto frame = _frames.find(name);
        if (frame != _frames.end()) {
            frame->second->release();
            _frames.erase(frame);
        }
        _sheetOfFrame.erase(name);
    }
    return true;
}

// Where loaders hand over their frames. It never replaces: a taken name returns false and leaves
// the maps and reference counts as they were.
bool SpriteFrameCache::addSheetFrame(const std::string& sheetPath, const std::string& name, SpriteFrame* frame) {
    if (frame == nullptr || _frames.find(name) != _frames.end()) {
        return false;
    }
    frame->retain();
    _frames.emplace(name, frame);
    _sheetOfFrame[name] = sheetPath;
    _sheets[sheetPath].push_back(name);
    if (_added != nullptr) {
        _added->push_back(frame);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        return;
    }
    // Retained before the old entry is released, in case both are the same frame: a count of 1
    // goes to 2 and back to 1, where the other order would reach 0 and destroy it.
    frame->retain();
    forgetFrame(name);
    _frames.emplace(name, frame);
}

// Removes one frame from all the maps and drops the cache's reference. An unknown name does
// nothing, and a frame added by hand is finished after the first map.
void SpriteFrameCache::forgetFrame(const std::string& name) {
    auto found = _frames.find(name);
    if (found == _frames.end()) {
        return;
    }
    found->second->release();
    _frames.erase(found);
    auto sheet = _sheetOfFrame.find(name);
    if (sheet == _sheetOfFrame.end()) {
        return;
    }
    auto names = _sheets.find(sheet->second);
    if (names != _sheets.end()) {
        std::vector<std::string>& list = names->second;
        list.erase(std::remove(list.begin(), list.end(), name), list.end());
        // An emptied sheet is dropped, since isSpriteFramesWithFileLoaded takes the mere presence
        // of an entry as loaded.
        if (list.empty()) {
            _sheets.erase(names);
        }
    }
    _sheetOfFrame.erase(sheet);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto found = _frames.find(name);
    return found == _frames.end() ? nullptr : found->second;
}

bool SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
    if (_frames.find(name) == _frames.end()) {
        return false;
    }
    // The copy keeps the name valid even if the view points into the key that is about to be
    // erased.
    forgetFrame(std::string(name));
    return true;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    for (const auto& [name, frame] : _frames) {
        // A count of 1 is the cache's own reference, so nobody else holds the frame. Names are
        // gathered first because forgetFrame erases from the map being walked.
        if (frame->getReferenceCount() == 1) {
            unused.push_back(name);
        }
    }
    for (const std::string& name : unused) {
        forgetFrame(name);
    }
}

// Frames still retained elsewhere, such as by a sprite, live on; the cache only gives up its own
// references. The destructor relies on this too.
void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : _frames) {
        frame->release();
    }
    _frames.clear();
    _sheetOfFrame.clear();
    _sheets.clear();
}

}  // namespace ax
