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
    // index lists no frame in it. A frame whose texture was not loaded when it was made is looked
    // up again when it is to be shown.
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
    const ArtInfo& m_art;
    ax::SpriteFrameCache* m_cache;
    std::map<std::string, std::unique_ptr<FrameAnimation>, std::less<>> m_animations;
};

} // namespace art
