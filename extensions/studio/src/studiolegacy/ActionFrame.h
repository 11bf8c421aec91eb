// Key frames of the older action lists: the value one widget property must reach at a frame
// index. A frame turns itself into an engine action of a given duration that drives the widget
// there, wrapped in the easing its type names; the action nodes chain these actions or apply
// one of them at a point in time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Color3B.h"
#include "base/Object.h"
#include "base/Vec2.h"
#include "studio/Forward.h"

namespace studio {

enum class ActionFrameKind : int32_t { Move = 0, Scale = 1, Rotation = 2, Tint = 3, Fade = 4 };
constexpr size_t kActionFrameKinds = 5;

class ActionFrame : public ax::Object {
public:
    // Easing types with a meaning of their own; 1 to 30 name the engine's curves.
    static constexpr int32_t kLinear = 0;
    static constexpr int32_t kBezier = -1;

    ActionFrameKind getFrameKind() const { return _kind; }
    void setFrameIndex(int32_t index) { _frameIndex = index; }
    int32_t getFrameIndex() const { return _frameIndex; }
    void setEasingType(int32_t type) { _easingType = type; }
    int32_t getEasingType() const { return _easingType; }
    const std::vector<float>& getEasingParameters() const { return _easingParameters; }

    // The eased action that brings the target to this frame's value in `duration` seconds
    // (autoreleased), or null.
    virtual ax::ActionInterval* getAction(float duration);
    // The same, from the frame before it; only rotations read `source`.
    virtual ax::ActionInterval* getAction(float duration, ActionFrame* source);
    virtual void setEasingParameters(const std::vector<float>& parameters);
    // The action inside the easing the type names: itself for 0 and unknown types, and for a
    // Bezier type with fewer than four parameters, which has no curve to follow. Null stays null.
    virtual ax::ActionInterval* applyEasing(ax::ActionInterval* action);

protected:
    explicit ActionFrame(ActionFrameKind kind) : _kind(kind) {}

    ActionFrameKind _kind;
    int32_t _frameIndex = 0;
    int32_t _easingType = kLinear;
    std::vector<float> _easingParameters;
};

class ActionMoveFrame : public ActionFrame {
public:
    static ActionMoveFrame* create();
    using ActionFrame::getAction;
    ax::ActionInterval* getAction(float duration) override;
    void setPosition(const ax::Vec2& position) { _position = position; }
    const ax::Vec2& getPosition() const { return _position; }

protected:
    ActionMoveFrame() : ActionFrame(ActionFrameKind::Move) {}

    ax::Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    static ActionScaleFrame* create();
    using ActionFrame::getAction;
    ax::ActionInterval* getAction(float duration) override;
    void setScaleX(float scale) { _scaleX = scale; }
    void setScaleY(float scale) { _scaleY = scale; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

protected:
    ActionScaleFrame() : ActionFrame(ActionFrameKind::Scale) {}

    float _scaleX = 1;
    float _scaleY = 1;
};

class ActionRotationFrame : public ActionFrame {
public:
    static ActionRotationFrame* create();
    // A rotation to the angle.
    ax::ActionInterval* getAction(float duration) override;
    // With a source frame, a rotation by the difference of the two angles.
    ax::ActionInterval* getAction(float duration, ActionFrame* source) override;
    void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }

protected:
    ActionRotationFrame() : ActionFrame(ActionFrameKind::Rotation) {}

    float _rotation = 0;
};

class ActionTintFrame : public ActionFrame {
public:
    static ActionTintFrame* create();
    using ActionFrame::getAction;
    ax::ActionInterval* getAction(float duration) override;
    void setColor(const ax::Color3B& color) { _color = color; }
    const ax::Color3B& getColor() const { return _color; }

protected:
    ActionTintFrame() : ActionFrame(ActionFrameKind::Tint) {}

    ax::Color3B _color{255, 255, 255};
};

class ActionFadeFrame : public ActionFrame {
public:
    static ActionFadeFrame* create();
    using ActionFrame::getAction;
    ax::ActionInterval* getAction(float duration) override;
    void setOpacity(int32_t opacity) { _opacity = static_cast<float>(opacity); }
    float getOpacity() const { return _opacity; }

protected:
    ActionFadeFrame() : ActionFrame(ActionFrameKind::Fade) {}

    float _opacity = 255;
};

}  // namespace studio
