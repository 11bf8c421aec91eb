/*
 * Keeps animations alive under their names and fills that table from property lists. A file is
 * resolved to its full path and read into a dictionary; the dictionary step loads the sprite
 * sheets it names, then hands its animations to the parser for its format. The parsers look frames
 * up in the sprite-frame cache, so the sheets have to come first, and store their results through
 * addAnimation, which replaces an earlier entry of the same name.
 */
#include "2d/AnimationCache.h"

#include <algorithm>
#include <vector>

#include "2d/Animation.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace ax {

namespace animation_cache_cpp {

AnimationCache* instance = nullptr;

void purge() { AnimationCache::destroyInstance(); }

// The result points into the map, so it is good only while the map and that entry live.
const Value* find(const ValueMap& map, std::string_view key) {
    auto found = map.find(std::string(key));
    return found == map.end() ? nullptr : &found->second;
}

// A value of another type counts as absent, so callers test for null once instead of checking the
// type before asValueMap.
const ValueMap* findMap(const ValueMap& map, std::string_view key) {
    const Value* value = find(map, key);
    return value != nullptr && value->getType() == Value::Type::MAP ? &value->asValueMap() : nullptr;
}

const ValueVector* findVector(const ValueMap& map, std::string_view key) {
    const Value* value = find(map, key);
    return value != nullptr && value->getType() == Value::Type::VECTOR ? &value->asValueVector() : nullptr;
}

// Names in order, so the log and the additions do not follow hash order.
std::vector<std::string> sortedKeys(const ValueMap& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& [key, value] : map) {
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace animation_cache_cpp

AnimationCache* AnimationCache::getInstance() {
    if (animation_cache_cpp::instance == nullptr) {
        animation_cache_cpp::instance = new AnimationCache();
        // Registered with each new instance, so a cache created again after destroyInstance is
        // covered too.
        Director::setCachePurge(Director::SceneGraphCache::Animations, &animation_cache_cpp::purge);
    }
    return animation_cache_cpp::instance;
}

void AnimationCache::destroyInstance() {
    delete animation_cache_cpp::instance;
    // Cleared so that the next getInstance builds a new, empty cache instead of returning the
    // deleted one.
    animation_cache_cpp::instance = nullptr;
}

bool AnimationCache::hasInstance() { return animation_cache_cpp::instance != nullptr; }

AnimationCache::~AnimationCache() {
    for (auto& [name, animation] : _animations) {
        animation->release();
    }
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation == nullptr) {
        return;
    }
    // Retained before the old entry is released: adding the same animation again under its name
    // could otherwise drop its last reference and leave a dead pointer in the table.
    animation->retain();
    auto [it, inserted] = _animations.try_emplace(name, animation);
    // try_emplace leaves an existing entry as it is, so the old animation is still there to
    // release before the pointer is swapped.
    if (!inserted) {
        it->second->release();
        it->second = animation;
    }
}

void AnimationCache::removeAnimation(std::string_view name) {
    auto found = _animations.find(name);
    if (found != _animations.end()) {
        found->second->release();
        _animations.erase(found);
    }
}

// The pointer comes without a reference of its own; a caller that keeps it past a removal or
// replacement has to retain it.
Animation* AnimationCache::getAnimation(std::string_view name) const {
    auto found = _animations.find(name);
    return found == _animations.end() ? nullptr : found->second;
}

void AnimationCache::addAnimationsWithFile(std::string_view plist) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) {
        log(LogLevel::Warn, "{}AnimationCache: no animation file '{}'\n", plist);
        return;
    }
    // The path serves only to name the source in log lines.
    addAnimationsWithDictionary(files->getValueMapFromFile(fullPath), fullPath);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, std::string_view plist) {
    using namespace animation_cache_cpp;
    const ValueMap* animations = findMap(dictionary, "animations");
    if (animations == nullptr) {
        log(LogLevel::Warn, "{}AnimationCache: '{}' has no animations\n", plist);
        return;
    }
    // Stays 1 when the dictionary has no "properties" or they give no "format".
    int version = 1;
    if (const ValueMap* properties = findMap(dictionary, "properties")) {
        if (const Value* format = find(*properties, "format")) {
            version = format->asInt();
        }
        if (const ValueVector* sheets = findVector(*properties, "spritesheets")) {
            for (const Value& sheet : *sheets) {
                // Done before the format is checked, so the sheets stay loaded even when the
                // format turns out to be unknown.
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString());
            }
        }
    }
    if (version == 1) {
        parseVersion1(*animations);
    } else if (version == 2) {
        parseVersion2(*animations);
    } else {
        log(LogLevel::Warn, "{}AnimationCache: '{}' has the unknown format {}\n", plist, version);
    }
}

// Each name found adds one unit, and the one delay applies to all of them: 4 names with a delay of
// 0.1 last 0.4, or 0.3 if one is missing from the sprite-frame cache. The loop count and the
// restore flag keep Animation's defaults, 1 and false.
void AnimationCache::parseVersion1(const ValueMap& animations) {
    using namespace animation_cache_cpp;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& name : sortedKeys(animations)) {
        const Value& entry = animations.at(name);
        if (entry.getType() != Value::Type::MAP) {
            continue;
        }
        const ValueMap& description = entry.asValueMap();
        const ValueVector* frameNames = findVector(description, "frames");
        if (frameNames == nullptr) {
            continue;
        }
        const Value* delay = find(description, "delay");
        Animation* animation = Animation::create();
        animation->setDelayPerUnit(delay != nullptr ? delay->asFloat() : 0.0f);
        for (const Value& frameName : *frameNames) {
            SpriteFrame* frame = frames->getSpriteFrameByName(frameName.asString());
            if (frame == nullptr) {
                log(LogLevel::Warn, "{}AnimationCache: the animation '{}' names the missing frame '{}'\n", name,
                    frameName.asString());
                continue;
            }
            animation->addSpriteFrame(frame);
        }
        // With no frame found, an earlier animation of this name stays in the table, and the new
        // one goes with its autorelease.
        if (!animation->getFrames().empty()) {
            addAnimation(animation, name);
        }
    }
}

// Here each frame carries its own length: delayUnits of 2 and 1 with a delayPerUnit of 0.1 last
// 0.3. Keys left out keep Animation's defaults, and an entry or frame item that is not a
// dictionary is passed over without a log line.
void AnimationCache::parseVersion2(const ValueMap& animations) {
    using namespace animation_cache_cpp;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& name : sortedKeys(animations)) {
        const Value& entry = animations.at(name);
        if (entry.getType() != Value::Type::MAP) {
            continue;
        }
        const ValueMap& description = entry.asValueMap();
        const ValueVector* frameList = findVector(description, "frames");
        if (frameList == nullptr) {
            continue;
        }
        Animation* animation = Animation::create();
        if (const Value* value = find(description, "delayPerUnit")) {
            animation->setDelayPerUnit(value->asFloat());
        }
        if (const Value* value = find(description, "loops")) {
            // Clamped before the cast: -1 becomes 0 loops, where the bare cast would wrap round to
            // the largest unsigned value.
            animation->setLoops(static_cast<unsigned int>(std::max(0, value->asInt())));
        }
        if (const Value* value = find(description, "restoreOriginalFrame")) {
            animation->setRestoreOriginalFrame(value->asBool());
        }
        for (const Value& item : *frameList) {
            if (item.getType() != Value::Type::MAP) {
                continue;
            }
            const ValueMap& frameDescription = item.asValueMap();
            const Value* frameName = find(frameDescription, "spriteframe");
            // An item without "spriteframe" takes the same path as an unknown name and is logged
            // with an empty one.
            SpriteFrame* frame = frameName != nullptr ? frames->getSpriteFrameByName(frameName->asString()) : nullptr;
            if (frame == nullptr) {
                log(LogLevel::Warn, "{}AnimationCache: the animation '{}' names the missing frame '{}'\n", name,
                    frameName != nullptr ? frameName->asString() : std::string());
                continue;
            }
            const Value* units = find(frameDescription, "delayUnits");
            const ValueMap* userInfo = findMap(frameDescription, "notification");
            animation->addFrame(
                AnimationFrame::create(frame, units != nullptr ? units->asFloat() : 1.0f, userInfo ? *userInfo : ValueMap()));
        }
        if (!animation->getFrames().empty()) {
            addAnimation(animation, name);
        }
    }
}

}  // namespace ax
