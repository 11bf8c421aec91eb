/*
 * Turns a movement name into running tweens and steps them together with its own frame counter.
 * play picks the movement, computes speed and durations, and rebuilds _tweenList, the list that
 * pause, resume, stop, gotoAndPlay and update then work on. onUpdate moves the loop type from
 * blend to movement to completion, queues movement events on the way and starts the next name of a
 * sequence. The queues are emptied in update after the tweens have stepped, so listeners run
 * outside the stepping loop.
 */
#include "studio/ArmatureAnimation.h"

#include <cmath>

#include "studio/Armature.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Bone.h"
#include "studio/DisplayManager.h"
#include "studio/Tween.h"

namespace studio {

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    auto* animation = new ArmatureAnimation();
    animation->init(armature);
    animation->autorelease();
    return animation;
}

// Only the animation data and the user object are retained here; the armature, the current
// movement and the tweens are plain pointers and must not be released.
ArmatureAnimation::~ArmatureAnimation() {
    if (_animationData) {
        _animationData->release();
    }
    if (_userObject) {
        _userObject->release();
    }
}

// The armature is kept without a retain: it owns this controller, so a retain would form a cycle
// that keeps both alive.
bool ArmatureAnimation::init(Armature* armature) {
    _armature = armature;
    _tweenList.clear();
    return true;
}

size_t ArmatureAnimation::getMovementCount() const { return _animationData ? _animationData->getMovementCount() : 0; }

void ArmatureAnimation::setSpeedScale(float speedScale) {
    if (speedScale == _speedScale) {
        return;
    }
    _speedScale = speedScale;
    // The movement's own scale multiplies the speed: speed 2 with movement scale 0.5 gives 1. A
    // nested armature receives that product as its speed scale and multiplies it by the scale of
    // its own movement.
    _processScale = _movementData ? speedScale * _movementData->scale : speedScale;
    for (Bone* bone : _armature->getBoneList()) {
        bone->getTween()->setProcessScale(_processScale);
        if (Armature* child = bone->getChildArmature()) {
            child->getAnimation()->setSpeedScale(_processScale);
        }
    }
}

void ArmatureAnimation::pause() {
    for (Tween* tween : _tweenList) {
        tween->pause();
    }
    ProcessBase::pause();
}

void ArmatureAnimation::resume() {
    for (Tween* tween : _tweenList) {
        tween->resume();
    }
    ProcessBase::resume();
}

void ArmatureAnimation::stop() {
    for (Tween* tween : _tweenList) {
        tween->stop();
    }
    _tweenList.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::play(std::string_view name, int durationTo, int loop) {
    if (name.empty()) {
        return;
    }
    // For an unknown name _movementData becomes null before the return, so gotoAndPlay does
    // nothing until a later play finds its movement, while _tweenList keeps its tweens.
    _movementData = _animationData ? _animationData->getMovement(name) : nullptr;
    if (!_movementData) {
        return;
    }
    _rawDuration = _movementData->duration;
    _movementID = std::string(name);
    _processScale = _speedScale * _movementData->scale;
    if (durationTo == -1) {
        durationTo = _movementData->durationTo;
    }
    // A durationTween of 0 means the movement's natural length: duration 10 with durationTween 0
    // runs over 10 frames, with durationTween 30 over 30.
    const int durationTween = _movementData->durationTween == 0 ? _rawDuration : _movementData->durationTween;
    const int easing = _movementData->tweenEasing;
    if (loop < 0) {
        loop = _movementData->loop ? 1 : 0;
    }
    // A direct play ends a running sequence; advanceSequence sets the flag again after its own
    // call.
    _onMovementList = false;
    ProcessBase::play(durationTo, durationTween, loop, easing);
    if (_rawDuration == 0) {
        // Chosen after ProcessBase::play so that this value stands. A movement of duration 0
        // completes like one played once, even when loop asks for looping.
        _loopType = LoopType::SingleFrame;
    } else {
        _loopType = loop ? LoopType::BlendToLoop : LoopType::BlendToOnce;
        _durationTween = durationTween;
    }
    // The list is rebuilt from the bones that have frames in this movement; the tween of a bone
    // left out is no longer reached by update, pause or resume.
    _tweenList.clear();
    for (Bone* bone : _armature->getBoneList()) {
        MovementBoneData* track = _movementData->getMovementBoneData(bone->getName());
        Tween* tween = bone->getTween();
        if (track && !track->frames.empty()) {
            _tweenList.push_back(tween);
            track->duration = static_cast<float>(_movementData->duration);
            tween->play(track, durationTo, durationTween, loop, easing);
            tween->setProcessScale(_processScale);
            if (Armature* child = bone->getChildArmature()) {
                child->getAnimation()->setSpeedScale(_processScale);
            }
        } else if (!bone->isIgnoreMovementBoneData()) {
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // The first pose shows at once.
    _armature->update(0);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int loop) {
    if (!_animationData || index < 0 || static_cast<size_t>(index) >= _animationData->movementNames.size()) {
        return;
    }
    // A copy: playing may replace the data that holds the name.
    const std::string name = _animationData->movementNames[static_cast<size_t>(index)];
    play(name, durationTo, loop);
}

void ArmatureAnimation::playSequence(const std::vector<std::string>& names, int durationTo, bool loop) {
    _movementList = names;
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    // Set before advanceSequence, which returns at once without it.
    _onMovementList = true;
    _movementIndex = 0;
    advanceSequence();
}

void ArmatureAnimation::playSequenceByIndex(const std::vector<int>& indices, int durationTo, bool loop) {
    if (!_animationData) {
        return;
    }
    // Names are collected locally and handed over only after the last index has passed the check,
    // so a bad index leaves a running sequence alone.
    std::vector<std::string> names;
    names.reserve(indices.size());
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= _animationData->movementNames.size()) {
            return;
        }
        names.push_back(_animationData->movementNames[static_cast<size_t>(index)]);
    }
    playSequence(names, durationTo, loop);
}

void ArmatureAnimation::advanceSequence() {
    if (!_onMovementList) {
        return;
    }
    if (_movementListLoop) {
        if (_movementList.empty()) {
            return;
        }
        // A copy, because play takes a view of the name and _movementList could be replaced while
        // play runs. With three names the index runs 0, 1, 2 and back to 0.
        const std::string name = _movementList[_movementIndex];
        ++_movementIndex;
        if (_movementIndex >= _movementList.size()) {
            _movementIndex = 0;
        }
        play(name, _movementListDurationTo, 0);
    } else if (_movementIndex < _movementList.size()) {
        const std::string name = _movementList[_movementIndex];
        ++_movementIndex;
        play(name, _movementListDurationTo, 0);
    }
    // play has cleared the flag; without setting it again the sequence would stop after one
    // movement.
    _onMovementList = true;
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (frameIndex < 0 || !_movementData || frameIndex >= _movementData->duration) {
        return;
    }
    // Events are muted for the jump and the pose update after it, then the caller's setting is put
    // back.
    const bool ignore = _ignoreFrameEvent;
    _ignoreFrameEvent = true;
    _isPlaying = true;
    _isComplete = false;
    _isPause = false;
    ProcessBase::gotoFrame(frameIndex);
    // A movement of one frame stands at its start.
    _currentPercent = _movementData->duration > 1
                          ? static_cast<float>(_curFrameIndex) / static_cast<float>(_movementData->duration - 1)
                          : 0;
    // With duration 11 and _curFrameIndex 5 the percent is 5 / 10 = 0.5; if _nextFrameIndex is 10,
    // the current frame becomes 5.
    _currentFrame = static_cast<float>(_nextFrameIndex) * _currentPercent;
    for (Tween* tween : _tweenList) {
        tween->gotoAndPlay(frameIndex);
    }
    _armature->update(0);
    _ignoreFrameEvent = ignore;
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::update(float dt) {
    ProcessBase::update(dt);
    // Indexing with the size read anew at each step stays valid if the list changes during a
    // tween's update, where an iterator might not.
    for (size_t i = 0; i < _tweenList.size(); ++i) {
        _tweenList[i]->update(dt);
    }
    if (_frameEventQueue.empty() && _movementEventQueue.empty()) {
        return;
    }
    // The receivers may drop the armature; it lives until the end of the frame.
    _armature->retain();
    _armature->autorelease();
    while (!_frameEventQueue.empty()) {
        // The record is moved out and popped before the listener runs, so a listener that queues
        // further events does not disturb the one in hand; those are delivered by the same loop.
        // Frame events go out before movement events.
        const FrameEvent event = std::move(_frameEventQueue.front());
        _frameEventQueue.pop_front();
        _ignoreFrameEvent = true;
        if (_frameListener) {
            _frameListener(event.bone, event.event, event.originFrameIndex, event.currentFrameIndex);
        }
        _ignoreFrameEvent = false;
    }
    while (!_movementEventQueue.empty()) {
        const MovementEvent event = std::move(_movementEventQueue.front());
        _movementEventQueue.pop_front();
        if (_movementListener) {
            _movementListener(event.armature, event.kind, event.movementID);
        }
    }
}

void ArmatureAnimation::onUpdate() {
    if (_currentPercent < 1) {
        return;
    }
    switch (_loopType) {
    case LoopType::Once:
    case LoopType::SingleFrame:
        _currentPercent = 1;
        _isComplete = true;
        _isPlaying = false;
        // Queued before advanceSequence, because play replaces _movementID with the next name.
        queueMovementEvent(_armature, MovementEventKind::Complete, _movementID);
        advanceSequence();
        break;
    case LoopType::BlendToOnce:
        _loopType = LoopType::Once;
        // The overshoot past the blend carries into the movement: percent 1.2 of a 5-frame blend
        // leaves 1 frame, which is 0.1 of a 10-frame movement.
        _currentFrame = (_currentPercent - 1) * static_cast<float>(_nextFrameIndex);
        _currentPercent = _durationTween > 0 ? _currentFrame / static_cast<float>(_durationTween) : 1;
        if (_currentPercent >= 1) {
            // The next update completes the movement.
            break;
        }
        _nextFrameIndex = _durationTween;
        queueMovementEvent(_armature, MovementEventKind::Start, _movementID);
        break;
    case LoopType::BlendToLoop:
        _loopType = LoopType::Loop;
        // Percent 1.2 becomes 0.2, and frame 6 of a 5-frame blend becomes 1. The wrap must use the
        // old _nextFrameIndex, so the movement's length is stored only afterwards; the zero check
        // avoids fmod by 0, which yields NaN.
        _currentPercent = std::fmod(_currentPercent, 1.0f);
        _currentFrame = _nextFrameIndex == 0 ? 0 : std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        _nextFrameIndex = _durationTween >= 1 ? _durationTween : 1;
        queueMovementEvent(_armature, MovementEventKind::Start, _movementID);
        break;
    default:
        // Frame 12.5 of a 10-frame loop wraps to 2.5, so the excess is kept and the loop does not
        // drift.
        _currentFrame = _nextFrameIndex > 0 ? std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex)) : 0;
        queueMovementEvent(_armature, MovementEventKind::LoopComplete, _movementID);
        break;
    }
}

void ArmatureAnimation::queueMovementEvent(Armature* armature, MovementEventKind kind, const std::string& movementID) {
    if (_movementListener) {
        _movementEventQueue.push_back({armature, kind, movementID});
    }
}

void ArmatureAnimation::queueFrameEvent(Bone* bone, const std::string& event, int originFrameIndex,
                                        int currentFrameIndex) {
    if (_frameListener) {
        _frameEventQueue.push_back({bone, event, originFrameIndex, currentFrameIndex});
    }
}

void ArmatureAnimation::setAnimationData(AnimationData* data) {
    if (data == _animationData) {
        return;
    }
    // The new data is retained before the old is released, in case the old data holds the last
    // other reference to it.
    if (data) {
        data->retain();
    }
    if (_animationData) {
        _animationData->release();
    }
    _animationData = data;
}

// Retaining first lets the same object be set again: its count goes up and back down without
// reaching zero in between.
void ArmatureAnimation::setUserObject(ax::Object* object) {
    if (object) {
        object->retain();
    }
    if (_userObject) {
        _userObject->release();
    }
    _userObject = object;
}

}  // namespace studio
