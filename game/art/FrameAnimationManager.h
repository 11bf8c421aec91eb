// The frame animations of the art set by name: a folder of the art index, its frames in ascending
// name order at 30 a second. Made on first request and kept until `clear`. Main thread only.
#pragma once

#include "art/FrameAnimation.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ax {
class SpriteFrameCache;
}

namespace art {

class ArtInfo;

class FrameAnimationManager {
public:
    // Frames come from `cache` (the process-wide sprite-frame cache when null).
    explicit FrameAnimationManager(const ArtInfo& art, ax::SpriteFrameCache* cache = nullptr);
    FrameAnimationManager(const FrameAnimationManager&) = delete;
    FrameAnimationManager& operator=(const FrameAnimationManager&) = delete;

    // The animation of the folder `name` (ending with '/'); null, without a word, when the art
    // index lists no frame in it. Frames whose textures were not loaded when it was made are
    // looked up again on each request until they are.
    const FrameAnimation* get(std::string_view name);
    // Its duration in seconds; 0 without the animation.
    float duration(std::string_view name) { const FrameAnimation* a = get(name); return a ? a->getDuration() : 0.0f; }
    // Its frame at `seconds`; null without the animation.
    ax::SpriteFrame* frameAtTime(std::string_view name, float seconds)
    {
        const FrameAnimation* a = get(name);
        return a ? a->frameAtTime(seconds) : nullptr;
    }
    // Drops every animation (pointers handed out become invalid).
    void clear() { m_animations.clear(); }

private:
    struct Entry {
        std::vector<std::string> frameNames;
        std::unique_ptr<FrameAnimation> animation;
    };
    std::vector<ax::SpriteFrame*> lookUp(const std::vector<std::string>& names) const;

    const ArtInfo& m_art;
    ax::SpriteFrameCache* m_cache;
    std::map<std::string, Entry, std::less<>> m_animations;
};

} // namespace art
