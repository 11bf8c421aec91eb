#include "art/FrameAnimation.h"

#include "2d/SpriteFrame.h"

#include <cmath>

namespace art {

FrameAnimation::FrameAnimation(std::vector<ax::SpriteFrame*> frames) : frames_(std::move(frames))
{
    for (ax::SpriteFrame* frame : frames_) {
        frame->retain();
    }
}

FrameAnimation::~FrameAnimation()
{
    for (ax::SpriteFrame* frame : frames_) {
        frame->release();
    }
}

ax::SpriteFrame* FrameAnimation::frameAtTime(float seconds) const
{
    if (!(seconds >= 0.0f) || frames_.empty()) {
        return nullptr;
    }
    const float index = std::floor(seconds / kFrameDuration);
    const auto count = static_cast<float>(frames_.size());
    if (index < count) {
        return frames_[static_cast<std::size_t>(index)];
    }
    return index == count ? frames_.back() : nullptr;
}

} // namespace art
