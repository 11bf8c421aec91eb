/*
 * Puts keyed values on a node when a key frame is entered and, for the kinds that interpolate,
 * moves them towards the next key frame as progress comes in. Entering caches the difference to
 * the next frame; apply then eases the progress and hands it to onApply, which adds the scaled
 * difference to the stored value. So onEnter has to run before apply, and again whenever the next
 * frame or a keyed value changes. Kinds without an onApply hold their value until another frame is
 * entered. The node and timeline are raw pointers that the frames do not retain.
 */
#include "studio/Frame.h"

#include "2d/BlendProtocol.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Node.h"
#include "base/TweenFunction.h"
#include "studio/ActionTimeline.h"
#include "studio/Timeline.h"

namespace studio::timeline {

namespace frame {

// The new frame is autoreleased, so a caller that keeps it beyond the current pool has to retain
// it.
template <typename T>
T* make() {
    auto* frame = new T();
    frame->autorelease();
    return frame;
}

// The next key frame as this frame's own kind; the next frame of a timeline row is always of the
// same kind, but a frame added by hand to a mixed row leaves its between values at zero.
template <typename T>
const T* sameKind(const Frame* next) {
    // The cast also turns a null next frame into null, so callers need just one test for both
    // cases.
    return dynamic_cast<const T*>(next);
}

}  // namespace frame

// --- Base --------------------------------------------------------------------------------------

void Frame::apply(float percent) {
    // An untweened frame ignores progress and keeps the value that onEnter wrote.
    if (!_tween) {
        return;
    }
    if (_tweenType != kLinear && _tweenType != kNoEasing) {
        percent = tweenPercent(percent);
    }
    onApply(percent);
}

// Maps linear progress through the frame's easing curve; apply calls it after ruling out the two
// types that need no easing.
float Frame::tweenPercent(float percent) const {
    // The custom curve reads four control points; a frame stored with fewer eases linearly.
    if (_tweenType == kCustomCurve && _easingParams.size() < 8) {
        return percent;
    }
    // Easing types other than the custom curve may come without parameters and are then given a
    // null pointer.
    return ax::tween::byType(_tweenType, percent, _easingParams.empty() ? nullptr : _easingParams.data());
}

// The event goes out through the timeline's action; a frame with no timeline, or whose timeline
// has no action, drops it silently.
void Frame::emitEvent() {
    if (_timeline && _timeline->getActionTimeline()) {
        _timeline->getActionTimeline()->emitFrameEvent(this);
    }
}

// Copies what all kinds share. The timeline and node stay unset, and _enterWhenPassed is not
// copied either: the copy has it from its own constructor.
void Frame::cloneProperty(const Frame& other) {
    _frameIndex = other._frameIndex;
    _tween = other._tween;
    _tweenType = other._tweenType;
    _easingParams = other._easingParams;
}

// --- Kinds -------------------------------------------------------------------------------------

VisibleFrame* VisibleFrame::create() { return frame::make<VisibleFrame>(); }

void VisibleFrame::onEnter(Frame*, uint32_t) {
    if (_node) {
        _node->setVisible(_visible);
    }
}

// The pattern of the clones here: the kind copies its own keyed values, and cloneProperty adds the
// frame index and easing. Cached differences are left out because onEnter works them out again.
Frame* VisibleFrame::clone() const {
    VisibleFrame* copy = create();
    copy->_visible = _visible;
    copy->cloneProperty(*this);
    return copy;
}

TextureFrame* TextureFrame::create() { return frame::make<TextureFrame>(); }

// The cast is done once here and cached, so onEnter depends on the node having been set through
// this override. A node that is not a sprite leaves _sprite null and the frame without effect.
void TextureFrame::setNode(ax::Node* node) {
    Frame::setNode(node);
    _sprite = dynamic_cast<ax::Sprite*>(node);
}

void TextureFrame::onEnter(Frame*, uint32_t) {
    if (!_sprite) {
        return;
    }
    // Changing a sprite's texture can also change its blend function, so the current one is saved
    // first and put back below if it differs.
    const ax::BlendFunc blend = _sprite->getBlendFunc();
    // The name is tried as a cached sprite frame first and is taken as a texture name only when
    // none is found.
    if (ax::SpriteFrame* spriteFrame = ax::SpriteFrameCache::getInstance()->findFrame(_textureName)) {
        _sprite->setSpriteFrame(spriteFrame);
    } else {
        _sprite->setTexture(_textureName);
    }
    if (_sprite->getBlendFunc() != blend) {
        _sprite->setBlendFunc(blend);
    }
}

Frame* TextureFrame::clone() const {
    TextureFrame* copy = create();
    copy->_textureName = _textureName;
    copy->cloneProperty(*this);
    return copy;
}

RotationSkewFrame* RotationSkewFrame::create() { return frame::make<RotationSkewFrame>(); }

// The next frame is matched against the SkewFrame base, so another skew kind would also serve as a
// target.
void RotationSkewFrame::onEnter(Frame* next, uint32_t) {
    if (!_node) {
        return;
    }
    _node->setRotationSkewX(_skewX);
    _node->setRotationSkewY(_skewY);
    // The differences are cleared first, so a frame entered again without tweening or without a
    // matching next frame does not keep old ones.
    _betweenSkewX = _betweenSkewY = 0;
    if (const auto* to = frame::sameKind<SkewFrame>(next); _tween && to) {
        _betweenSkewX = to->getSkewX() - _skewX;
        _betweenSkewY = to->getSkewY() - _skewY;
    }
}

// Works from the stored value, not from the node's current one, so repeated calls do not add up.
// With _skewX 10 and a next value of 40 the difference is 30, and progress 0.5 writes 25.
void RotationSkewFrame::onApply(float percent) {
    if (_node && (_betweenSkewX != 0 || _betweenSkewY != 0)) {
        _node->setRotationSkewX(_skewX + _betweenSkewX * percent);
        _node->setRotationSkewY(_skewY + _betweenSkewY * percent);
    }
}

Frame* RotationSkewFrame::clone() const {
    RotationSkewFrame* copy = create();
    copy->_skewX = _skewX;
    copy->_skewY = _skewY;
    copy->cloneProperty(*this);
    return copy;
}

PositionFrame* PositionFrame::create() { return frame::make<PositionFrame>(); }

// At the end of a row the frame is its own next frame, so both differences come out as zero and
// the position holds.
void PositionFrame::onEnter(Frame* next, uint32_t) {
    if (!_node) {
        return;
    }
    _node->setPosition(_position);
    _betweenX = _betweenY = 0;
    if (const auto* to = frame::sameKind<PositionFrame>(next); _tween && to) {
        _betweenX = to->_position.x - _position.x;
        _betweenY = to->_position.y - _position.y;
    }
}

void PositionFrame::onApply(float percent) {
    // With no difference on either axis nothing is written, which leaves alone a position set by
    // other code since onEnter.
    if (_node && (_betweenX != 0 || _betweenY != 0)) {
        _node->setPosition(ax::Vec2(_position.x + _betweenX * percent, _position.y + _betweenY * percent));
    }
}

Frame* PositionFrame::clone() const {
    PositionFrame* copy = create();
    copy->_position = _position;
    copy->cloneProperty(*this);
    return copy;
}

ScaleFrame* ScaleFrame::create() { return frame::make<ScaleFrame>(); }

void ScaleFrame::onEnter(Frame* next, uint32_t) {
    if (!_node) {
        return;
    }
    _node->setScaleX(_scaleX);
    _node->setScaleY(_scaleY);
    _betweenScaleX = _betweenScaleY = 0;
    if (const auto* to = frame::sameKind<ScaleFrame>(next); _tween && to) {
        _betweenScaleX = to->_scaleX - _scaleX;
        _betweenScaleY = to->_scaleY - _scaleY;
    }
}

void ScaleFrame::onApply(float percent) {
    // One differing axis is enough for both to be written; the unchanged one just gets its keyed
    // value again.
    if (_node && (_betweenScaleX != 0 || _betweenScaleY != 0)) {
        _node->setScaleX(_scaleX + _betweenScaleX * percent);
        _node->setScaleY(_scaleY + _betweenScaleY * percent);
    }
}

Frame* ScaleFrame::clone() const {
    ScaleFrame* copy = create();
    copy->_scaleX = _scaleX;
    copy->_scaleY = _scaleY;
    copy->cloneProperty(*this);
    return copy;
}

AnchorPointFrame* AnchorPointFrame::create() { return frame::make<AnchorPointFrame>(); }

void AnchorPointFrame::onEnter(Frame* next, uint32_t) {
    if (!_node) {
        return;
    }
    _betweenAnchorPoint = ax::Vec2::ZERO;
    if (const auto* to = frame::sameKind<AnchorPointFrame>(next); _tween && to) {
        _betweenAnchorPoint = ax::Vec2(to->_anchorPoint.x - _anchorPoint.x, to->_anchorPoint.y - _anchorPoint.y);
    }
    _node->setAnchorPoint(_anchorPoint);
}

void AnchorPointFrame::onApply(float percent) {
    if (_node && (_betweenAnchorPoint.x != 0 || _betweenAnchorPoint.y != 0)) {
        _node->setAnchorPoint(_betweenAnchorPoint * percent + _anchorPoint);
    }
}

Frame* AnchorPointFrame::clone() const {
    AnchorPointFrame* copy = create();
    copy->_anchorPoint = _anchorPoint;
    copy->cloneProperty(*this);
    return copy;
}

InnerActionFrame* InnerActionFrame::create() { return frame::make<InnerActionFrame>(); }

// A value given in the wrong mode is dropped, not kept for later, so setEnterWithName has to be
// called before the indexes or the name are set.
void InnerActionFrame::setStartFrameIndex(int32_t frame) {
    if (!_enterWithName) {
        _startFrameIndex = frame;
    }
}

void InnerActionFrame::setEndFrameIndex(int32_t frame) {
    if (!_enterWithName) {
        _endFrameIndex = frame;
    }
}

void InnerActionFrame::setAnimationName(std::string_view name) {
    if (_enterWithName) {
        _animationName = name;
    }
}

void InnerActionFrame::onEnter(Frame*, uint32_t) {
    if (!_node) {
        return;
    }
    // Only a timeline action is driven; another action under the node's tag is left alone.
    auto* inner = dynamic_cast<ActionTimeline*>(_node->getActionByTag(_node->getTag()));
    if (!inner) {
        return;
    }
    // A single frame is shown paused, and the range and name are not looked at.
    if (_innerActionType == SingleFrame) {
        inner->pauseAtFrame(_singleFrameIndex);
        return;
    }
    int32_t start = _startFrameIndex;
    int32_t end = _endFrameIndex;
    if (_enterWithName) {
        if (_animationName == kAnimationAll) {
            start = 0;
            end = inner->getDuration();
        } else if (inner->hasAnimationInfo(_animationName)) {
            // An unknown name never gets here, so the range stays at the stored indexes.
            const AnimationInfo info = inner->getAnimationInfo(_animationName);
            start = info.startIndex;
            end = info.endIndex;
        }
    }
    // The inner range is cut so that it ends with the outer action.
    const ActionTimeline* outer = _timeline ? _timeline->getActionTimeline() : nullptr;
    const int64_t outerDuration = outer ? outer->getDuration() : 0;
    // Computed in 64 bits because the frame index is unsigned and the result may be negative. With
    // an outer duration of 100, this frame at 80 and an inner range of 10 to 50, the overrun is
    // 100 - 80 - 50 + 10 = -20, so the end becomes 30 and the 20 frames left are filled exactly.
    const int64_t overrun = outerDuration - int64_t(_frameIndex) - end + start;
    if (overrun < 0) {
        end = static_cast<int32_t>(end + overrun);
    }
    // The type is a plain integer that its setter does not check; a value outside the enum starts
    // nothing.
    if (_innerActionType == LoopAction || _innerActionType == NoLoopAction) {
        inner->playFromFrame(start, end, _innerActionType == LoopAction);
    }
}

// The fields are written directly, and only the set that the mode uses is copied: a frame entered
// by name leaves the copy's indexes at zero.
Frame* InnerActionFrame::clone() const {
    InnerActionFrame* copy = create();
    copy->_innerActionType = _innerActionType;
    copy->_singleFrameIndex = _singleFrameIndex;
    if (_enterWithName) {
        copy->_enterWithName = true;
        copy->_animationName = _animationName;
    } else {
        copy->_startFrameIndex = _startFrameIndex;
        copy->_endFrameIndex = _endFrameIndex;
    }
    copy->cloneProperty(*this);
    return copy;
}

ColorFrame* ColorFrame::create() { return frame::make<ColorFrame>(); }

void ColorFrame::onEnter(Frame* next, uint32_t) {
    if (!_node) {
        return;
    }
    _node->setColor(_color);
    _betweenRed = _betweenGreen = _betweenBlue = 0;
    if (const auto* to = frame::sameKind<ColorFrame>(next); _tween && to) {
        // The differences are signed and wider than a channel because a channel may fall: from 200
        // to 50 gives -150.
        _betweenRed = int32_t(to->_color.r) - _color.r;
        _betweenGreen = int32_t(to->_color.g) - _color.g;
        _betweenBlue = int32_t(to->_color.b) - _color.b;
    }
}

void ColorFrame::onApply(float percent) {
    if (!_node || (_betweenRed == 0 && _betweenGreen == 0 && _betweenBlue == 0)) {
        return;
    }
    // The fraction is cut off, not rounded: from 200 with a difference of -150, progress 0.25
    // gives 162.5 and writes 162.
    auto channel = [percent](uint8_t from, int32_t between) {
        return static_cast<uint8_t>(static_cast<int32_t>(from + between * percent));
    };
    _node->setColor(ax::Color3B(channel(_color.r, _betweenRed), channel(_color.g, _betweenGreen),
                                channel(_color.b, _betweenBlue)));
}

Frame* ColorFrame::clone() const {
    ColorFrame* copy = create();
    copy->_color = _color;
    copy->cloneProperty(*this);
    return copy;
}

AlphaFrame* AlphaFrame::create() { return frame::make<AlphaFrame>(); }

void AlphaFrame::onEnter(Frame* next, uint32_t) {
    if (!_node) {
        return;
    }
    _node->setOpacity(_alpha);
    _betweenAlpha = 0;
    if (const auto* to = frame::sameKind<AlphaFrame>(next); _tween && to) {
        _betweenAlpha = int32_t(to->_alpha) - _alpha;
    }
}

// Unlike the other interpolating kinds, this writes even when the difference is zero, so a tweened
// frame sets the opacity again on each apply. From 255 to 0, progress 0.5 gives 127.5 and writes
// 127.
void AlphaFrame::onApply(float percent) {
    if (_node) {
        _node->setOpacity(static_cast<uint8_t>(static_cast<int32_t>(_alpha + _betweenAlpha * percent)));
    }
}

Frame* AlphaFrame::clone() const {
    AlphaFrame* copy = create();
    copy->_alpha = _alpha;
    copy->cloneProperty(*this);
    return copy;
}

// Set in the constructor so that clones have it too, since cloneProperty does not carry it over.
EventFrame::EventFrame() { _enterWhenPassed = true; }

EventFrame* EventFrame::create() { return frame::make<EventFrame>(); }

// The action is looked up here and cached, so the timeline must be set, and have its action,
// before the node is. A later change of timeline is not seen until setNode runs again.
void EventFrame::setNode(ax::Node* node) {
    Frame::setNode(node);
    // A frame outside a timeline has no action to raise its event through.
    _action = _timeline ? _timeline->getActionTimeline() : nullptr;
}

void EventFrame::onEnter(Frame*, uint32_t currentFrameIndex) {
    if (!_action) {
        return;
    }
    // The event is raised when the frame lies in the action's playing range, ends included, and
    // playback has reached it. With index 12 and a range of 0 to 30, a current frame of 15 raises
    // it and 10 does not; with a range of 20 to 40 it stays silent even at 25.
    const auto index = static_cast<int32_t>(_frameIndex);
    if (index >= _action->getStartFrame() && index <= _action->getEndFrame() &&
        static_cast<int32_t>(currentFrameIndex) >= index) {
        emitEvent();
    }
}

// The copy has no cached action and raises nothing until setNode is called on it with a timeline
// in place.
Frame* EventFrame::clone() const {
    EventFrame* copy = create();
    copy->_event = _event;
    copy->cloneProperty(*this);
    return copy;
}

ZOrderFrame* ZOrderFrame::create() { return frame::make<ZOrderFrame>(); }

void ZOrderFrame::onEnter(Frame*, uint32_t) {
    if (_node) {
        _node->setLocalZOrder(_zOrder);
    }
}

Frame* ZOrderFrame::clone() const {
    ZOrderFrame* copy = create();
    copy->_zOrder = _zOrder;
    copy->cloneProperty(*this);
    return copy;
}

BlendFuncFrame* BlendFuncFrame::create() { return frame::make<BlendFuncFrame>(); }

void BlendFuncFrame::onEnter(Frame*, uint32_t) {
    // The cast goes across from the node to its blending interface; a null node or one without
    // that interface gives null and is skipped.
    if (auto* blending = dynamic_cast<ax::BlendProtocol*>(_node)) {
        blending->setBlendFunc(_blendFunc);
    }
}

Frame* BlendFuncFrame::clone() const {
    BlendFuncFrame* copy = create();
    copy->_blendFunc = _blendFunc;
    copy->cloneProperty(*this);
    return copy;
}

}  // namespace studio::timeline
