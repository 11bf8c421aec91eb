// ax::Animation: a sequence of sprite frames, each shown for a number of delay units, with the
// delay of one unit, the number of loops and whether the sprite gets its first picture back at
// the end. ax::AnimationFrame is one of its frames.
#pragma once

#include <string>
#include <vector>

#include "2d/Forward.h"
#include "base/Object.h"
#include "base/Value.h"

namespace ax {

class AnimationFrame : public Object {
public:
    // Autoreleased; null without a frame.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    float getDelayUnits() const { return _delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }

private:
    AnimationFrame() = default;

    SpriteFrame* _spriteFrame = nullptr;
    float _delayUnits = 1.0f;
    ValueMap _userInfo;
};

class Animation : public Object {
public:
    // An empty animation, autoreleased.
    static Animation* create();
    // One unit each for the frames (null frames are skipped), autoreleased.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);
    ~Animation() override;

    // Appends the frame for one unit; nothing for null.
    void addSpriteFrame(SpriteFrame* frame);
    // Appends the frame (retained); nothing for null.
    void addFrame(AnimationFrame* frame);
    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    // Total units × delay per unit.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

private:
    Animation() = default;

    std::vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0.0f;
    float _totalDelayUnits = 0.0f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace ax
