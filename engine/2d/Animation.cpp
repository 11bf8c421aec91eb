/*
 * Builds frame sequences and keeps their running length in delay units. Ownership goes by
 * reference counts: an AnimationFrame holds one reference on its sprite frame, an Animation one on
 * each of its frames, and the destructors give them back. Additions all end in addFrame, which
 * keeps the total in step with the list.
 */
#include "2d/Animation.h"

#include "2d/SpriteFrame.h"
#include "base/Autoreleased.h"

namespace ax {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new AnimationFrame();
    if (spriteFrame != nullptr) {
        spriteFrame->retain();
        frame->_spriteFrame = spriteFrame;
        frame->_delayUnits = delayUnits;
        frame->_userInfo = userInfo;
    }
    return detail::autoreleaseIf(frame, spriteFrame != nullptr);
}

AnimationFrame::~AnimationFrame() {
    // Null when create got no sprite frame and so took no reference.
    if (_spriteFrame != nullptr) {
        _spriteFrame->release();
    }
}

Animation* Animation::create() {
    auto* animation = new Animation();
    return detail::autoreleaseIf(animation, true);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) {
        // A null entry makes AnimationFrame::create return null, which addFrame ignores: {a, null,
        // b} gives 2 frames and 2 units.
        animation->addSpriteFrame(frame);
    }
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

Animation::~Animation() {
    for (AnimationFrame* frame : _frames) {
        frame->release();
    }
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    addFrame(AnimationFrame::create(frame, 1.0f, ValueMap()));
}

void Animation::addFrame(AnimationFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    frame->retain();
    _frames.push_back(frame);
    _totalDelayUnits += frame->getDelayUnits();
}

}  // namespace ax
