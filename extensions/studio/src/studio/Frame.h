// Key frames of layout animations: one keyed value of one node property at one frame index. A
// timeline enters the key frame in effect (it writes its value to the node and works out the
// difference to the next key frame) and hands it the progress towards the next one, which the
// frame eases and interpolates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color3B.h"
#include "base/Object.h"
#include "base/Vec2.h"
#include "renderer/BlendFunc.h"
#include "studio/Forward.h"

namespace studio::timeline {

class Frame : public ax::Object {
public:
    // Tween types that leave the progress as it is.
    static constexpr int32_t kLinear = 0;
    static constexpr int32_t kNoEasing = 10000;
    // The custom curve through four control points given as eight easing parameters.
    static constexpr int32_t kCustomCurve = -1;

    virtual void setFrameIndex(uint32_t frameIndex) { _frameIndex = frameIndex; }
    virtual uint32_t getFrameIndex() const { return _frameIndex; }
    virtual void setTimeline(Timeline* timeline) { _timeline = timeline; }
    virtual Timeline* getTimeline() const { return _timeline; }
    virtual void setNode(ax::Node* node) { _node = node; }
    virtual ax::Node* getNode() const { return _node; }
    virtual void setTween(bool tween) { _tween = tween; }
    virtual bool isTween() const { return _tween; }
    virtual void setTweenType(const int32_t& type) { _tweenType = type; }
    virtual int32_t getTweenType() const { return _tweenType; }
    virtual void setEasingParams(const std::vector<float>& params) { _easingParams = params; }
    virtual const std::vector<float>& getEasingParams() const { return _easingParams; }
    virtual bool isEnterWhenPassed() const { return _enterWhenPassed; }

    // This frame became the timeline's current key frame; `next` follows it (itself at the end).
    virtual void onEnter(Frame* next, uint32_t currentFrameIndex) = 0;
    // The linear progress from this key frame to the next, eased and applied when tweened.
    virtual void apply(float percent);
    // A frame of the same kind and values, without timeline or node (autoreleased).
    virtual Frame* clone() const = 0;

protected:
    Frame() = default;

    virtual void onApply(float) {}
    virtual float tweenPercent(float percent) const;
    virtual void emitEvent();
    virtual void cloneProperty(const Frame& other);

    uint32_t _frameIndex = 0;
    bool _tween = true;
    bool _enterWhenPassed = false;
    int32_t _tweenType = kLinear;
    std::vector<float> _easingParams;
    Timeline* _timeline = nullptr;
    ax::Node* _node = nullptr;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

private:
    bool _visible = true;
};

class TextureFrame : public Frame {
public:
    static TextureFrame* create();
    void setNode(ax::Node* node) override;
    void setTextureName(std::string_view name) { _textureName = name; }
    const std::string& getTextureName() const { return _textureName; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

private:
    ax::Sprite* _sprite = nullptr;
    std::string _textureName;
};

class SkewFrame : public Frame {
public:
    void setSkewX(float skew) { _skewX = skew; }
    float getSkewX() const { return _skewX; }
    void setSkewY(float skew) { _skewY = skew; }
    float getSkewY() const { return _skewY; }

protected:
    SkewFrame() = default;
    float _skewX = 0;
    float _skewY = 0;
    float _betweenSkewX = 0;
    float _betweenSkewY = 0;
};

class RotationSkewFrame : public SkewFrame {
public:
    static RotationSkewFrame* create();
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float percent) override;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();
    void setPosition(const ax::Vec2& position) { _position = position; }
    const ax::Vec2& getPosition() const { return _position; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float percent) override;

private:
    ax::Vec2 _position;
    float _betweenX = 0;
    float _betweenY = 0;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();
    void setScaleX(float scale) { _scaleX = scale; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scale) { _scaleY = scale; }
    float getScaleY() const { return _scaleY; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float percent) override;

private:
    float _scaleX = 1;
    float _scaleY = 1;
    float _betweenScaleX = 0;
    float _betweenScaleY = 0;
};

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();
    void setAnchorPoint(const ax::Vec2& point) { _anchorPoint = point; }
    const ax::Vec2& getAnchorPoint() const { return _anchorPoint; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float percent) override;

private:
    ax::Vec2 _betweenAnchorPoint;
    ax::Vec2 _anchorPoint{0.5f, 0.5f};
};

// Drives the timeline action that runs on a nested layout's node.
class InnerActionFrame : public Frame {
public:
    enum InnerActionType : int32_t { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };
    static constexpr std::string_view kAnimationAll = "-- ALL --";

    static InnerActionFrame* create();
    void setInnerActionType(int32_t type) { _innerActionType = type; }
    int32_t getInnerActionType() const { return _innerActionType; }
    void setEnterWithName(bool withName) { _enterWithName = withName; }
    bool getEnterWithName() const { return _enterWithName; }
    // Ignored while the range comes from a named animation.
    void setStartFrameIndex(int32_t frame);
    int32_t getStartFrameIndex() const { return _startFrameIndex; }
    void setEndFrameIndex(int32_t frame);
    int32_t getEndFrameIndex() const { return _endFrameIndex; }
    // Ignored while the range comes from the two indexes.
    void setAnimationName(std::string_view name);
    const std::string& getAnimationName() const { return _animationName; }
    void setSingleFrameIndex(int32_t frame) { _singleFrameIndex = frame; }
    int32_t getSingleFrameIndex() const { return _singleFrameIndex; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

private:
    int32_t _innerActionType = SingleFrame;
    int32_t _startFrameIndex = 0;
    int32_t _endFrameIndex = 0;
    int32_t _singleFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();
    void setColor(const ax::Color3B& color) { _color = color; }
    const ax::Color3B& getColor() const { return _color; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float percent) override;

private:
    ax::Color3B _color{255, 255, 255};
    int32_t _betweenRed = 0;
    int32_t _betweenGreen = 0;
    int32_t _betweenBlue = 0;
};

class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    void setAlpha(uint8_t alpha) { _alpha = alpha; }
    uint8_t getAlpha() const { return _alpha; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float percent) override;

private:
    uint8_t _alpha = 255;
    int32_t _betweenAlpha = 0;
};

// Raises a named frame event through its action when playback reaches or passes it.
class EventFrame : public Frame {
public:
    static EventFrame* create();
    void setNode(ax::Node* node) override;
    void setEvent(std::string_view event) { _event = event; }
    const std::string& getEvent() const { return _event; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;
    EventFrame();

private:
    std::string _event;
    ActionTimeline* _action = nullptr;
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();
    void setZOrder(int32_t zOrder) { _zOrder = zOrder; }
    int32_t getZOrder() const { return _zOrder; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

private:
    int32_t _zOrder = 0;
};

class BlendFuncFrame : public Frame {
public:
    static BlendFuncFrame* create();
    void setBlendFunc(const ax::BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const ax::BlendFunc& getBlendFunc() const { return _blendFunc; }
    void onEnter(Frame* next, uint32_t currentFrameIndex) override;
    Frame* clone() const override;

private:
    ax::BlendFunc _blendFunc;
};

}  // namespace studio::timeline
