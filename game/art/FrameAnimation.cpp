/*
 * Turns a time into a sprite frame while holding one reference to each frame present. Construction
 * retains those frames and counts the gaps, and the destructor releases whatever is held by then.
 * A lookup may fill a gap from the cache, so even a const call can change the frame list and the
 * missing count.
 */
#include "art/FrameAnimation.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

#include <cmath>

namespace art {

FrameAnimation::FrameAnimation(std::vector<ax::SpriteFrame*> frames) : m_frames(std::move(frames))
{
    for (ax::SpriteFrame* frame : m_frames) {
        if (frame != nullptr)
            frame->retain();
        else
            ++m_missing;
    }
}

FrameAnimation::FrameAnimation(std::vector<ax::SpriteFrame*> frames, std::vector<std::string> names,
    ax::SpriteFrameCache* cache)
    : FrameAnimation(std::move(frames))
{
    // On a length mismatch the cache stays null too, which keeps frameAtTime from indexing m_names
    // out of range.
    if (names.size() == m_frames.size()) {
        m_names = std::move(names);
        m_cache = cache;
    }
}

FrameAnimation::~FrameAnimation()
{
    for (ax::SpriteFrame* frame : m_frames) {
        if (frame != nullptr)
            frame->release();
    }
}

ax::SpriteFrame* FrameAnimation::frameAtTime(float seconds) const
{
    // Written as a negation so that NaN is rejected along with negative times.
    if (!(seconds >= 0.0f) || m_frames.empty()) {
        return nullptr;
    }
    const float scaled = seconds * 30.0f;
    float index = std::floor(scaled);
    // A scaled time of 2.9995 floors to 2 but lies within a thousandth of 3, so it becomes 3.
    if (scaled - index > 1.0f - 1e-3f)
        index += 1.0f;
    const auto count = static_cast<float>(m_frames.size());
    if (index > count) {
        return nullptr;
    }
    // With 10 frames, index 10 shows frame 9 again; index 11 has already returned null.
    const std::size_t at = index < count ? static_cast<std::size_t>(index) : m_frames.size() - 1;
    ax::SpriteFrame*& frame = m_frames[at];
    if (frame == nullptr && m_cache != nullptr && (frame = m_cache->getSpriteFrameByName(m_names[at])) != nullptr) {
        frame->retain();
        --m_missing;
    }
    return frame;
}

} // namespace art
