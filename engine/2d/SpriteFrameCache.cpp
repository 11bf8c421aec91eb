#include "2d/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/GeometryFromString.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace ax {

namespace {

SpriteFrameCache* instance = nullptr;

std::string directoryOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

const Value* find(const ValueMap& map, std::string_view key) {
    auto found = map.find(std::string(key));
    return found == map.end() ? nullptr : &found->second;
}

std::string text(const ValueMap& map, std::string_view key) {
    const Value* value = find(map, key);
    return value != nullptr ? value->asString() : std::string();
}

// One frame's rectangle, rotation, offset and untrimmed size from its dictionary in one of the
// four sheet formats; false for a format this cache does not read.
bool readFrame(const ValueMap& frame, int format, Rect& rect, bool& rotated, Vec2& offset, Size& original) {
    rotated = false;
    switch (format) {
        case 0: {
            auto number = [&](std::string_view key) {
                const Value* value = find(frame, key);
                return value != nullptr ? value->asFloat() : 0.0f;
            };
            rect = Rect(number("x"), number("y"), number("width"), number("height"));
            offset = Vec2(number("offsetX"), number("offsetY"));
            original = Size(std::abs(number("originalWidth")), std::abs(number("originalHeight")));
            return true;
        }
        case 1:
        case 2:
            rect = RectFromString(text(frame, "frame"));
            if (format == 2) {
                const Value* value = find(frame, "rotated");
                rotated = value != nullptr && value->asBool();
            }
            offset = PointFromString(text(frame, "offset"));
            original = SizeFromString(text(frame, "sourceSize"));
            return true;
        case 3: {
            const Size size = SizeFromString(text(frame, "spriteSize"));
            const Rect textureRect = RectFromString(text(frame, "textureRect"));
            rect = Rect(textureRect.origin, size);
            const Value* value = find(frame, "textureRotated");
            rotated = value != nullptr && value->asBool();
            offset = PointFromString(text(frame, "spriteOffset"));
            original = SizeFromString(text(frame, "spriteSourceSize"));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (instance == nullptr) {
        instance = new SpriteFrameCache();
    }
    return instance;
}

void SpriteFrameCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

std::vector<SpriteFrame*> SpriteFrameCache::addSpriteFramesWithFile(std::string_view plist) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) {
        return {};
    }
    const ValueMap sheet = files->getValueMapFromFile(fullPath);
    std::string textureName;
    if (const Value* metadata = find(sheet, "metadata"); metadata != nullptr && metadata->getType() == Value::Type::MAP) {
        textureName = text(metadata->asValueMap(), "textureFileName");
    }
    if (textureName.empty()) {
        const size_t dot = fullPath.find_last_of('.');
        const size_t slash = fullPath.find_last_of('/');
        textureName = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? fullPath.substr(0, dot)
                                                                                               : fullPath) +
                      ".png";
    } else {
        textureName = directoryOf(fullPath) + textureName;
    }
    TextureCache* textures = Director::getInstance()->getTextureCache();
    Texture2D* texture = textures != nullptr ? textures->addImage(textureName) : nullptr;
    if (texture == nullptr) {
        return {};
    }
    return addSpriteFramesWithSheet(sheet, texture);
}

std::vector<SpriteFrame*> SpriteFrameCache::addSpriteFramesWithFile(std::string_view plist, Texture2D* texture) {
    if (texture == nullptr) {
        return {};
    }
    return addSpriteFramesWithSheet(FileUtils::getInstance()->getValueMapFromFile(plist), texture);
}

std::vector<SpriteFrame*> SpriteFrameCache::addSpriteFramesWithSheet(const ValueMap& sheet, Texture2D* texture) {
    std::vector<SpriteFrame*> added;
    const Value* frames = find(sheet, "frames");
    if (frames == nullptr || frames->getType() != Value::Type::MAP) {
        return added;
    }
    int format = 0;
    if (const Value* metadata = find(sheet, "metadata"); metadata != nullptr && metadata->getType() == Value::Type::MAP) {
        if (const Value* value = find(metadata->asValueMap(), "format"); value != nullptr) {
            format = value->asInt();
        }
    }
    // Sheets give pixels of the texture; frames keep points.
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Name order, so what a sheet adds does not depend on the map's layout.
    std::vector<std::string> names;
    for (const auto& [name, value] : frames->asValueMap()) {
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const Value& entry = frames->asValueMap().at(name);
        if (entry.getType() != Value::Type::MAP || _frames.find(name) != _frames.end()) {
            continue;
        }
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (!readFrame(entry.asValueMap(), format, rect, rotated, offset, original)) {
            break;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            texture, Rect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale),
            rotated, Vec2(offset.x / scale, offset.y / scale), Size(original.width / scale, original.height / scale));
        if (frame != nullptr) {
            addSpriteFrame(frame, name);
            added.push_back(frame);
        }
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        return;
    }
    frame->retain();
    auto [it, inserted] = _frames.try_emplace(name, frame);
    if (!inserted) {
        it.value()->release();
        it.value() = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto found = _frames.find(std::string(name));
    return found == _frames.end() ? nullptr : found->second;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : _frames) {
        frame->release();
    }
    _frames.clear();
}

}  // namespace ax
