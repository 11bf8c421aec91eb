#include "art/FrameAnimation.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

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

FrameAnimation::FrameAnimation(std::vector<ax::SpriteFrame*> frames, std::vector<std::string> names,
    ax::SpriteFrameCache* cache)
    : FrameAnimation(std::move(frames))
{
    if (names.size() == frames_.size()) {
        names_ = std::move(names);
        cache_ = cache;
    }
}

FrameAnimation::~FrameAnimation()
{
    for (ax::SpriteFrame* frame : frames_) {
        if (frame != nullptr)
            frame->release();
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
    if (index > count) {
        return nullptr;
    }
    const std::size_t at = index < count ? static_cast<std::size_t>(index) : frames_.size() - 1;
    ax::SpriteFrame*& frame = frames_[at];
    if (frame == nullptr && cache_ != nullptr && (frame = cache_->getSpriteFrameByName(names_[at])) != nullptr) {
        frame->retain();
        --missing_;
    }
    return frame;
}

} // namespace art
