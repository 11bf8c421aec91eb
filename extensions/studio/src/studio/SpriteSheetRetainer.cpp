/*
 * Loads sprite sheets into the shared sprite frame cache and holds a reference of its own on their
 * frames, so that a frame outlives its removal from the cache. Adding loads the cache first,
 * because the frames to retain are looked up there by name. Removing empties the cache and then
 * drops the references listed under the same plist path.
 */
#include "studio/SpriteSheetRetainer.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Value.h"
#include "platform/FileUtils.h"

namespace studio {

SpriteSheetRetainer* SpriteSheetRetainer::getInstance() {
    static SpriteSheetRetainer* instance = new SpriteSheetRetainer();
    return instance;
}

void SpriteSheetRetainer::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath) {
    ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFileAndImage(plistPath, imagePath,
                                                                         ax::SpriteFrameCache::kPlistFormat);
    retainSpriteFrames(plistPath);
}

void SpriteSheetRetainer::removeSpriteFrameFromFile(const std::string& plistPath) {
    ax::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistPath);
    releaseSpriteFrames(plistPath);
}

void SpriteSheetRetainer::retainSpriteFrames(const std::string& plistPath) {
    // A second call for the same path takes no further reference, so one release is enough however
    // often the sheet was added.
    if (isRetained(plistPath)) {
        return;
    }
    auto* files = ax::FileUtils::getInstance();
    const ax::ValueMap sheet = files->getValueMapFromFile(files->fullPathForFilename(plistPath));
    std::vector<ax::SpriteFrame*> frames;
    const auto entry = sheet.find("frames");
    if (entry != sheet.end() && entry->second.getType() == ax::Value::Type::MAP) {
        const auto* cache = ax::SpriteFrameCache::getInstance();
        for (const auto& [name, value] : entry->second.asValueMap()) {
            ax::SpriteFrame* frame = cache->findFrame(name);
            if (frame) {
                frame->retain();
            }
            frames.push_back(frame);
        }
    }
    // Stored even when the list is empty, as for a plist without a "frames" map; the sheet then
    // still counts as retained.
    _sheets.emplace(plistPath, std::move(frames));
}

void SpriteSheetRetainer::releaseSpriteFrames(const std::string& plistPath) {
    const auto it = _sheets.find(plistPath);
    if (it == _sheets.end()) {
        return;
    }
    const std::vector<ax::SpriteFrame*> frames = std::move(it.value());
    // The entry goes before the frames do, so the sheet already counts as not retained while they
    // are released.
    _sheets.erase(it);
    for (ax::SpriteFrame* frame : frames) {
        if (frame) {
            frame->release();
        }
    }
}

}  // namespace studio
