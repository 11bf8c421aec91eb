/*
 * Moves a frame counter through one phase at a time and reports the position as a fraction of that
 * phase. play() sets the phase length, update() advances and then calls onUpdate(), and
 * gotoFrame() turns a finished blend into the movement's own phase.
 */
#include "studio/ProcessBase.h"

#include <cmath>

namespace studio {

void ProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing) {
    (void)durationTween;
    (void)loop;
    _isPause = false;
    _isComplete = false;
    _isPlaying = true;
    _currentFrame = 0;
    _nextFrameIndex = durationTo;
    _tweenEasing = tweenEasing;
}

void ProcessBase::pause() {
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume() {
    _isPause = false;
    _isPlaying = true;
}

void ProcessBase::stop() {
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::update(float dt) {
    if (_isComplete || _isPause || dt > 1.0f || _rawDuration < 1) {
        return;
    }
    if (_nextFrameIndex <= 0) {
        _currentPercent = 1;
        _currentFrame = 0;
    } else {
        // The percentage is taken before the wrap so that onUpdate() can see it pass 1. With a
        // phase of 10 frames at 9.5 and a step of one frame, the percentage is 1.05 and the
        // counter restarts at 0.5.
        _currentFrame += _processScale * (dt / _animationInternal);
        _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
    }
    onUpdate();
}

int ProcessBase::getCurrentFrameIndex() {
    _curFrameIndex = static_cast<int>(_currentPercent * static_cast<float>(_rawDuration - 1));
    return _curFrameIndex;
}

void ProcessBase::gotoFrame(int frameIndex) {
    if (_loopType == LoopType::BlendToOnce) {
        _loopType = LoopType::Once;
    } else if (_loopType == LoopType::BlendToLoop) {
        _loopType = LoopType::Loop;
    }
    _curFrameIndex = frameIndex;
    _nextFrameIndex = _durationTween;
}

}  // namespace studio
