// The frame counter shared by an armature's animation controller and its bones' tweens: a
// percentage through the current phase that advances with the frame time, a loop state, and the
// play, pause, resume and stop flags. Durations and indices count frames of 1/60 s.
#pragma once

#include "base/Object.h"

namespace studio {

// The loop state of a process. Negative states are a blend into a movement or a single pose.
enum class LoopType : int {
    SingleFrame = -4,      // the movement has duration 0: a single pose
    BlendToOnce = -3,      // blending into a movement that plays once
    BlendToLoop = -2,      // blending into a looping movement
    BlendToLoopBack = -1,  // not entered by any operation
    Loop = 0,
    LoopBack = 1,  // the state of a new process
    Once = 2,
};

class ProcessBase : public ax::Object {
public:
    ProcessBase() = default;

    // Starts a phase of `durationTo` frames (the blend); the subclasses use the other arguments.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    // Advances by dt seconds; nothing while complete or paused, for a stalled frame (dt above one
    // second) or for a movement of duration 0.
    virtual void update(float dt);
    // The frame the percentage stands at within the raw duration.
    virtual int getCurrentFrameIndex();

    virtual void setProcessScale(float scale) { _processScale = scale; }
    virtual float getProcessScale() const { return _processScale; }
    virtual void setIsPause(bool pause) { _isPause = pause; }
    virtual bool isPause() const { return _isPause; }
    virtual void setIsComplete(bool complete) { _isComplete = complete; }
    virtual bool isComplete() const { return _isComplete; }
    virtual void setIsPlaying(bool playing) { _isPlaying = playing; }
    virtual bool isPlaying() const { return _isPlaying; }
    virtual float getCurrentPercent() const { return _currentPercent; }
    virtual int getRawDuration() const { return _rawDuration; }
    LoopType getLoopType() const { return _loopType; }
    int getNextFrameIndex() const { return _nextFrameIndex; }
    float getCurrentFrame() const { return _currentFrame; }

protected:
    // A blend ends where the movement proper starts; the next phase is the movement's length.
    virtual void gotoFrame(int frameIndex);
    // Called after each advance.
    virtual void onUpdate() {}

    static bool isBlendOrSingle(LoopType type) { return static_cast<int>(type) < 0; }

    float _processScale = 1.0f;
    bool _isPause = true;
    bool _isComplete = true;
    bool _isPlaying = false;
    float _currentPercent = 0.0f;
    int _rawDuration = 0;
    LoopType _loopType = LoopType::LoopBack;
    int _tweenEasing = 0;
    float _animationInternal = 1.0f / 60.0f;
    int _durationTween = 0;
    float _currentFrame = 0.0f;
    int _curFrameIndex = 0;
    int _nextFrameIndex = 0;
};

}  // namespace studio
