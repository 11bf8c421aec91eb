#include "art/FrameAnimation.h"

#include "2d/SpriteFrame.h"

#include <cmath>

namespace art {

FrameAnimation::FrameAnimation(std::vector<ax::SpriteFrame*> frames) : frames_(std::move(frames))
{
    for (ax::SpriteFrame* frame : frames_) {
        if (frame != nullptr)
            frame->retain();
        else
            ++missing_;
    }
}

FrameAnimation::~FrameAnimation()
{
    for (ax::SpriteFrame* frame : frames_) {
        if (frame != nullptr)
            frame->release();
    }
}

void FrameAnimation::fillMissingFrames(const std::vector<ax::SpriteFrame*>& frames)
{
    for (std::size_t i = 0; i < frames_.size() && i < frames.size(); ++i) {
        if (frames_[i] == nullptr && frames[i] != nullptr) {
            frames_[i] = frames[i];
            frames_[i]->retain();
            --missing_;
        }
    }
}

ax::SpriteFrame* FrameAnimation::frameAtTime(float seconds) const
{
    if (!(seconds >= 0.0f) || frames_.empty()) {
        return nullptr;
    }
    const float scaled = seconds * 30.0f;
    float index = std::floor(scaled);
    if (scaled - index > 1.0f - 1e-3f)
        index += 1.0f;
    const auto count = static_cast<float>(frames_.size());
    if (index < count) {
        return frames_[static_cast<std::size_t>(index)];
    }
    return index == count ? frames_.back() : nullptr;
}

} // namespace art
