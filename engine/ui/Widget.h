// ax::ui::Widget: the base of every interactive element of the widget toolkit.
//
// A widget is a protected node (its renderer nodes live in the protected list) that adds:
// - one-finger touches through a swallowing one-by-one listener, with a hit test through the
//   camera that tried the touch and through every clipping container above the widget;
// - touch, click and event callbacks (the event callback is fired by subclasses only);
// - enabled, bright and highlighted states, each shown through a hook subclasses override;
// - size and position given absolutely or as fractions of the parent, kept either in the
//   widget or in the node's layout component;
// - "ignore size", in which the content size follows the renderer's natural size;
// - one layout parameter per parameter kind, read by the container that places the widget;
// - keyboard-style focus (one focused widget in the process) and cloning.
//
// A touch is tested against enabled and visible only when it begins: a widget disabled or
// hidden while the finger is down still gets the rest of that touch.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/ProtectedNode.h"
#include "base/Size.h"
#include "base/Vec2.h"
#include "ui/LayoutParameter.h"

namespace ax {
class Camera;
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace ax

namespace ax::ui {

class LayoutComponent;

// What a container asks of the child it places.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class FocusDirection : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class PositionType : int32_t { ABSOLUTE = 0, PERCENT = 1 };
    enum class SizeType : int32_t { ABSOLUTE = 0, PERCENT = 1 };
    enum class TouchEventType : int32_t { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    // Where an image name is looked up: an image file, or the sprite-frame cache.
    enum class TextureResType : int32_t { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle : int32_t { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };

    using TouchCallback = std::function<void(Object*, TouchEventType)>;
    using ClickCallback = std::function<void(Object*)>;
    using EventCallback = std::function<void(Object*, int)>;
    using FocusChangeHandler = std::function<void(Widget*, Widget*)>;
    using NextFocusHook = std::function<Widget*(FocusDirection)>;

    // A new widget, initialised and autoreleased; null when init fails.
    static Widget* create();
    ~Widget() override;

    // "Widget" (subclasses answer their own class name).
    std::string description() const override;
    bool init() override;

    // --- Callbacks ---------------------------------------------------------------------------------
    void setTouchCallback(const TouchCallback& callback) { _touchCallback = callback; }
    void setClickCallback(const ClickCallback& callback) { _clickCallback = callback; }
    // Fired by subclasses (check boxes and the like) with their own event codes.
    virtual void setEventCallback(const EventCallback& callback) { _eventCallback = callback; }
    // The scene-file readers' binding: the callback type ("Touch", "Click", "Event") and name.
    void setCallbackType(std::string_view type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }
    void setCallbackName(std::string_view name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }

    // --- States ------------------------------------------------------------------------------------
    // Enabled and bright together; shows the normal or the disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    // The pressed look; a widget that is not bright always shows the disabled look.
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlighted; }
    BrightStyle getBrightStyle() const { return _brightStyle; }
    // Registers (or drops) the widget's swallowing touch listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isSwallowingTouches() const;
    // Whether touch phases are also handed to the parent widget (passTouchToParent).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // --- Flipping and scale (the scale getters answer the unflipped value) ---------------------
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    float getScaleX() const override;
    float getScaleY() const override;
    float getScale() const override;
    using Node::setPosition;
    void setPosition(const Vec2& position) override;

    // --- Size and position -----------------------------------------------------------------------
    // A negative or NaN size is refused with a log line.
    void setContentSize(const Size& contentSize) override;
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return _sizeType; }
    // Size as a fraction of the parent's; a negative or NaN fraction is refused with a log line.
    virtual void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    // Position as a fraction of the parent's size; NaN is refused with a log line.
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent();
    // Ignoring its size, the widget's content size is its renderer's natural size.
    virtual void setIgnoreSize(bool ignore);
    bool isIgnoringSize() const { return _ignoreSize; }
    // The size asked for, kept while the content size follows the renderer.
    const Size& getCustomSize() const { return _customSize; }
    // With it on, ignore size never overrides the size given.
    void setKeepCustomSize(bool keep) { _unifySize = keep; }
    bool isKeepCustomSize() const { return _unifySize; }
    // Keeps the size and position percents in the node's layout component.
    void setLayoutComponentEnabled(bool enable) { _usesLayoutComponent = enable; }
    bool isLayoutComponentEnabled() const { return _usesLayoutComponent; }
    // Re-applies the size and position types against the parent size.
    void updateSizeAndPosition(const Size& parentSize);
    // The content size from a renderer whose natural size changed.
    void updateContentSizeFromRenderer(const Size& size);
    virtual Size getLayoutSize() { return _contentSize; }
    // The bounding box's edges in the parent's space.
    float getLeftBoundary() const;
    float getRightBoundary() const;
    float getBottomBoundary() const;
    float getTopBoundary() const;
    // World positions of the current touch's phases.
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovedPosition() const { return _touchMovedPosition; }
    const Vec2& getTouchEndedPosition() const { return _touchEndedPosition; }

    // --- Layout parameters -------------------------------------------------------------------------
    // Keeps the parameter under its kind (replacing the earlier one) and makes that kind
    // current; null is ignored.
    void setLayoutParameter(LayoutParameter* parameter);
    // The parameter of the current kind, or null.
    LayoutParameter* getLayoutParameter() const override;

    // --- Touch protocol ----------------------------------------------------------------------------
    // Whether the world point, seen through the camera, lies in the widget's rectangle.
    virtual bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const;
    using Node::hitTest;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Hands a touch phase that began on `sender` up the widget tree; scrolling containers take
    // over drags here.
    virtual void passTouchToParent(TouchEventType event, Widget* sender, Touch* touch);
    // Whether a clipping container was found above the widget at the last hit.
    bool isAffectedByClipping() const { return _affectedByClipping; }
    bool isHit() const { return _hit; }

    // --- Renderers (subclasses) --------------------------------------------------------------------
    // The node that draws the widget's current look (the widget itself here).
    virtual Node* getRendererNode() { return this; }
    virtual Size getRendererSize() const { return _contentSize; }
    // Sets colour and opacity again so that subclasses push them to their renderers.
    void refreshColorAndOpacity();

    // --- Focus -------------------------------------------------------------------------------------
    bool isFocused() const { return _focused; }
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    // The widget that should get the focus when moving from `current` in the direction.
    virtual Widget* findNextFocus(FocusDirection direction, Widget* current);
    void requestFocus();
    // The process-wide focused widget, or null.
    static Widget* getFocusedWidget() { return s_focusedWidget; }
    // Tells both widgets' handlers and posts an ax::EventFocus; nothing when they are the same.
    void dispatchFocusChange(Widget* losing, Widget* getting);
    // Called with (losing, getting); init sets it to onFocusChange.
    FocusChangeHandler focusChangeHandler;
    // Asked first by findNextFocus; a widget it answers gets the focus.
    NextFocusHook nextFocusHook;

    // --- Other -------------------------------------------------------------------------------------
    void setActionTag(int32_t tag) { _actionTag = tag; }
    int32_t getActionTag() const { return _actionTag; }
    // A new widget of the same class with this one's properties and child widgets.
    Widget* clone();
    void onEnter() override;
    void onExit() override;
    // Fits the renderers, then draws; an invisible widget draws nothing.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

protected:
    Widget();

    virtual void onSizeChanged();
    virtual void createRenderers() {}
    virtual void showNormalState() {}
    virtual void showPressedState() {}
    virtual void showDisabledState() {}
    virtual void fireReleased();
    virtual void fireCanceled();
    // Fits the renderers to the content size before a draw.
    virtual void updateRenderers() {}
    // A new, initialised, autoreleased widget of this class (null when init fails).
    virtual Widget* newCloneInstance();
    virtual void copyOwnProperties(Widget* model) {}
    virtual void copyChildWidgets(Widget* model);
    // Copies the base properties of `model` to `target`, then target's own ones and the
    // layout parameters.
    static void copyProperties(Widget* target, Widget* model);

    // The default focus-change handler: moves the process-wide focus.
    void onFocusChange(Widget* losing, Widget* getting);
    // The parent's content size (a widget's or a plain node's); zero without a parent.
    Size parentContentSize() const;
    // Checks a size or a size fraction; logs and answers false when it is negative or NaN.
    bool acceptSize(float width, float height, const char* operation) const;
    // Sets the node's content size without the widget's rules.
    void setNodeContentSize(const Size& size) { Node::setContentSize(size); }
    // The node's layout component, made on first use.
    LayoutComponent* layoutComponent();
    // Hands a phase up to the parent widget with this widget's hit camera lent to it.
    void propagateToParent(TouchEventType event, Touch* touch);

    bool _usesLayoutComponent = false;
    bool _unifySize = false;
    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlighted = false;
    bool _affectedByClipping = false;
    bool _ignoreSize = false;
    bool _propagateTouchEvents = true;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    int32_t _actionTag = 0;
    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    bool _hit = false;
    const Camera* _hitCamera = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovedPosition;
    Vec2 _touchEndedPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    // Ordered by kind, so clones copy them in a fixed order.
    std::map<int32_t, LayoutParameter*> _layoutParameters;
    LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::NONE;
    bool _focused = false;
    bool _focusEnabled = true;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    EventCallback _eventCallback;
    std::string _callbackType;
    std::string _callbackName;

    static Widget* s_focusedWidget;
};

}  // namespace ax::ui
