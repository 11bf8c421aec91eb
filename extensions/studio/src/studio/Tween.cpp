// A tween moves through three phases: the blend (loop state BlendToOnce or BlendToLoop, from the
// pose the bone had into the track's start), the track itself (Once or Loop) and, for a once
// track, the held last pose. Within the track, segments run from one key frame to the next; a
// segment starts when the played time leaves the current one, and every key frame walked over on
// the way fires its event once.
#include "studio/Tween.h"

#include <cmath>
#include <numbers>

#include "base/TweenFunction.h"
#include "studio/Armature.h"
#include "studio/ArmatureAnimation.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Bone.h"
#include "studio/DisplayManager.h"
#include "studio/TransformMath.h"

namespace studio {

namespace tween_cpp {

// An easing type that holds the start frame's values until the next key frame.
constexpr int kHoldEasing = 10000;
constexpr int kLinearEasing = 0;
constexpr int kCustomCurve = -1;

}  // namespace tween_cpp

Tween* Tween::create(Bone* bone) {
    auto* tween = new Tween();
    tween->init(bone);
    tween->autorelease();
    return tween;
}

Tween::~Tween() {
    if (_from) {
        _from->release();
    }
    if (_between) {
        _between->release();
    }
}

bool Tween::init(Bone* bone) {
    if (!_from) {
        _from = FrameData::create();
        _from->retain();
    }
    if (!_between) {
        _between = FrameData::create();
        _between->retain();
    }
    _bone = bone;
    _tweenData = bone->getTweenData();
    _tweenData->displayIndex = -1;
    _animation = bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void Tween::play(MovementBoneData* track, int durationTo, int durationTween, int loop, int tweenEasing) {
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    _loopType = loop ? LoopType::BlendToLoop : LoopType::BlendToOnce;
    resetSegment();
    const bool sameTrack = track == _movementBoneData;
    _movementBoneData = track;
    _rawDuration = static_cast<int>(track->duration);
    FrameData* first = track->getFrameData(0);
    if (!first) {
        return;
    }
    _tweenData->displayIndex = first->displayIndex;
    if (_bone->getDataVersion() >= kArmatureVersionCombined) {
        // Key frames of these files hold whole poses; the bone adds its rest pose back.
        TransformMath::subtractNodeData(*_tweenData, *_bone->getBoneData());
        _tweenData->scaleX += 1;
        _tweenData->scaleY += 1;
    }
    if (_rawDuration == 0) {
        _loopType = LoopType::SingleFrame;
        beginSegment(durationTo == 0 ? first : _tweenData, first, true);
        _frameTweenEasing = tween_cpp::kLinearEasing;
    } else if (track->frames.size() > 1) {
        _durationTween = static_cast<int>(track->scale * static_cast<float>(durationTween));
        if (loop && track->delay != 0) {
            // The blend aims at the pose the track has at its delayed start.
            beginSegment(_tweenData, static_cast<FrameData*>(interpolateNode(locateFrame(1 - track->delay), _between)),
                         true);
        } else if (durationTo == 0 || sameTrack) {
            beginSegment(first, first, true);
        } else {
            beginSegment(_tweenData, first, true);
        }
    }
    interpolateNode(0, _tweenData);
}

void Tween::gotoAndPlay(int frameIndex) {
    ProcessBase::gotoFrame(frameIndex);
    resetSegment();
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
    // A track of one frame has nowhere to go: it stands at its start.
    _currentPercent = _rawDuration > 1 ? static_cast<float>(_curFrameIndex) / static_cast<float>(_rawDuration - 1) : 0;
    _currentFrame = _currentPercent * static_cast<float>(_nextFrameIndex);
}

void Tween::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    pause();
}

void Tween::finish() {
    _currentPercent = 1;
    _isComplete = true;
    _isPlaying = false;
}

void Tween::onUpdate() {
    if (!_movementBoneData) {
        return;
    }
    if (_currentPercent >= 1) {
        switch (_loopType) {
        case LoopType::SingleFrame:
        case LoopType::Once:
            finish();
            break;
        case LoopType::BlendToOnce:
            _loopType = LoopType::Once;
            if (_durationTween > 0) {
                _currentPercent = (_currentPercent - 1) * static_cast<float>(_nextFrameIndex) /
                                  static_cast<float>(_durationTween);
                if (_currentPercent < 1) {
                    _nextFrameIndex = _durationTween;
                    _currentFrame = _currentPercent * static_cast<float>(_durationTween);
                    resetSegment();
                    break;
                }
            }
            finish();
            break;
        case LoopType::BlendToLoop:
            _loopType = LoopType::Loop;
            _nextFrameIndex = _durationTween >= 1 ? _durationTween : 1;
            if (_movementBoneData->delay != 0) {
                _currentFrame = (1 - _movementBoneData->delay) * static_cast<float>(_nextFrameIndex);
                _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
            } else {
                _currentPercent = 0;
                _currentFrame = 0;
            }
            resetSegment();
            break;
        default:
            // A phase of no length (a track of one key frame) has no frame to wrap to.
            _currentFrame = _nextFrameIndex > 0 ? std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex)) : 0;
            break;
        }
    }
    float percent = _currentPercent;
    if (isBlendOrSingle(_loopType)) {
        if (_currentPercent < 1) {
            _currentPercent = static_cast<float>(std::sin(static_cast<double>(_currentPercent) * std::numbers::pi / 2));
        }
        percent = _currentPercent;
    } else {
        percent = locateFrame(_currentPercent);
    }
    if (_frameTweenEasing != tween_cpp::kHoldEasing) {
        interpolateNode(percent, _tweenData);
    }
}

float Tween::locateFrame(float percent) {
    const ax::RefVector<FrameData*>& frames = _movementBoneData->frames;
    const int count = static_cast<int>(frames.size());
    if (count == 0) {
        return 0;
    }
    if (percent > 1 && _movementBoneData->delay != 0) {
        percent = std::fmod(percent, 1.0f);
    }
    const float playedTime = static_cast<float>(_rawDuration - 1) * percent;
    if (playedTime < static_cast<float>(_totalDuration) ||
        playedTime >= static_cast<float>(_totalDuration + _betweenDuration)) {
        FrameData* first = frames.at(0);
        FrameData* last = frames.at(static_cast<size_t>(count - 1));
        if (playedTime < static_cast<float>(first->frameIndex)) {
            beginSegment(first, first, true);
            return _currentPercent;
        }
        if (playedTime >= static_cast<float>(last->frameIndex)) {
            if (_passLastFrame) {
                beginSegment(last, last, true);
                return _currentPercent;
            }
            _passLastFrame = true;
        } else {
            _passLastFrame = false;
        }
        FrameData* start = nullptr;
        FrameData* end = nullptr;
        // At most one lap: some pair of neighbours always brackets a time between the first and
        // the last key frame, and past the last the walk stops there.
        for (int steps = 0; steps <= count; ++steps) {
            _fromIndex = _toIndex < count ? _toIndex : 0;
            start = frames.at(static_cast<size_t>(_fromIndex));
            _totalDuration = start->frameIndex;
            _toIndex = _fromIndex + 1 < count ? _fromIndex + 1 : 0;
            end = frames.at(static_cast<size_t>(_toIndex));
            if (!start->event.empty() && _animation && !_animation->isIgnoreFrameEvent()) {
                _animation->queueFrameEvent(_bone, start->event, start->frameIndex, static_cast<int>(playedTime));
            }
            if (playedTime == static_cast<float>(start->frameIndex) || (_passLastFrame && _fromIndex == count - 1) ||
                (playedTime >= static_cast<float>(start->frameIndex) && playedTime < static_cast<float>(end->frameIndex))) {
                break;
            }
        }
        _betweenDuration = end->frameIndex - start->frameIndex;
        _frameTweenEasing = start->tweenEasing;
        beginSegment(start, end, false);
    }
    const float progress =
        _betweenDuration == 0 ? 0 : (playedTime - static_cast<float>(_totalDuration)) / static_cast<float>(_betweenDuration);
    const int type = _frameTweenEasing != tween_cpp::kLinearEasing ? _frameTweenEasing : _tweenEasing;
    if (type == tween_cpp::kLinearEasing || type == tween_cpp::kHoldEasing || _passLastFrame) {
        return progress;
    }
    // The custom curve reads four control points; a frame stored with fewer eases linearly.
    if (type == tween_cpp::kCustomCurve && _from->easingParams.size() < 8) {
        return progress;
    }
    return ax::tween::byType(type, progress, _from->easingParams.empty() ? nullptr : _from->easingParams.data());
}

void Tween::beginSegment(FrameData* start, FrameData* end, bool limit) {
    if (start->displayIndex < 0 && end->displayIndex >= 0) {
        // Between a hidden and a shown frame the bone jumps: no motion.
        _from->copy(end);
        _between->subtract(end, end, limit);
    } else if (end->displayIndex < 0 && start->displayIndex >= 0) {
        _from->copy(start);
        _between->subtract(end, end, limit);
    } else {
        _from->copy(start);
        _between->subtract(start, end, limit);
    }
    if (!start->tweenFrame) {
        if (start != _tweenData) {
            _tweenData->copy(start);
        }
        _tweenData->tweenFrame = true;
    }
    applyKeyFrame(start);
}

BaseData* Tween::interpolateNode(float percent, BaseData* target) {
    if (!target) {
        target = _tweenData;
    }
    if (!_from->tweenFrame) {
        percent = 0;
    }
    target->x = _from->x + percent * _between->x;
    target->y = _from->y + percent * _between->y;
    target->skewX = _from->skewX + percent * _between->skewX;
    target->skewY = _from->skewY + percent * _between->skewY;
    target->scaleX = _from->scaleX + percent * _between->scaleX;
    target->scaleY = _from->scaleY + percent * _between->scaleY;
    _bone->setTransformDirty(true);
    if (_between->hasColor) {
        interpolateColour(percent, target);
    }
    return target;
}

void Tween::interpolateColour(float percent, BaseData* target) {
    target->a = static_cast<int32_t>(static_cast<float>(_from->a) + percent * static_cast<float>(_between->a));
    target->r = static_cast<int32_t>(static_cast<float>(_from->r) + percent * static_cast<float>(_between->r));
    target->g = static_cast<int32_t>(static_cast<float>(_from->g) + percent * static_cast<float>(_between->g));
    target->b = static_cast<int32_t>(static_cast<float>(_from->b) + percent * static_cast<float>(_between->b));
    _bone->updateColor();
}

void Tween::applyKeyFrame(FrameData* frame) {
    if (!frame) {
        return;
    }
    DisplayManager* displays = _bone->getDisplayManager();
    if (!displays->isForceChangeDisplay()) {
        displays->changeDisplayWithIndex(frame->displayIndex, false);
    }
    _tweenData->zOrder = frame->zOrder;
    _bone->updateZOrder();
    _bone->setBlendFunc(frame->blendFunc);
    if (Armature* child = _bone->getChildArmature(); child && !frame->movement.empty()) {
        child->getAnimation()->play(frame->movement, -1, -1);
    }
}

}  // namespace studio
