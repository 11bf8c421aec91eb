// A frame animation: sprite frames shown one after another at 30 frames a second.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ax {
class SpriteFrame;
class SpriteFrameCache;
}

namespace art {

class FrameAnimation {
public:
    static constexpr float kFrameDuration = 1.0f / 30.0f;

    // Keeps a reference to every frame for the animation's life. A null entry is a frame the art
    // index lists but whose texture is not loaded: it counts towards the duration and shows nothing.
    explicit FrameAnimation(std::vector<ax::SpriteFrame*> frames);
    // The same, looking a missing frame up again in `cache` under its name in `names` (as long as
    // `frames`) when it is first to be shown.
    FrameAnimation(std::vector<ax::SpriteFrame*> frames, std::vector<std::string> names, ax::SpriteFrameCache* cache);
    ~FrameAnimation();
    FrameAnimation(const FrameAnimation&) = delete;
    FrameAnimation& operator=(const FrameAnimation&) = delete;

    std::size_t getFrameCount() const { return m_frames.size(); }
    // Seconds from the first frame to the end of the last.
    float getDuration() const { return static_cast<float>(m_frames.size()) * kFrameDuration; }
    // The frame shown `seconds` after the start: frame ⌊seconds / (1/30)⌋; the last frame once
    // more when that index equals the frame count; null beyond it and for negative times. A time
    // within a thousandth of a frame below a boundary counts as on it, so k / 30 gives frame k
    // whichever way the caller rounded it.
    ax::SpriteFrame* frameAtTime(float seconds) const;
    // Whether some frame is still missing.
    bool hasMissingFrames() const { return m_missing > 0; }

private:
    mutable std::vector<ax::SpriteFrame*> m_frames;
    mutable std::size_t m_missing = 0;
    std::vector<std::string> m_names;
    ax::SpriteFrameCache* m_cache = nullptr;
};

} // namespace art
