// ax::ui::ScrollView: a clipping layout whose children live in an inner container larger than
// the view, moved under the view's window by drags, by a release with inertia, by a rubber-band
// bounce at the edges and by programmatic scrolls and jumps. What happens is reported through
// scroll events. The list and page views derive from it.
//
// Touch movements are sampled on the widget clock (ui/UIClock.h): a release whose samples span
// half a second or more gets no inertia.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "ui/Layout.h"

namespace ax::ui {

class ScrollViewBar;
namespace scrollview {
class InnerContainer;
}

class ScrollView : public Layout {
public:
    enum class Direction : int32_t { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    // Value 8 is not used.
    enum class EventType : int32_t {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        CONTAINER_MOVED = 9,
        SCROLLING_BEGAN = 10,
        SCROLLING_ENDED = 11,
        AUTOSCROLL_ENDED = 12,
    };
    using ScrollViewCallback = std::function<void(Object*, EventType)>;

    // The end tolerance of an auto-scroll's eased progress.
    static constexpr float kAutoScrollEndTolerance = 1.1920929e-7f;
    // How far a touch that began on a child travels before the view takes the drag (inches).
    static constexpr float kChildDragThreshold = 7.0f / 160.0f;

    static ScrollView* create();
    ~ScrollView() override;

    std::string description() const override;
    bool init() override;

    // --- Inner container -------------------------------------------------------------------------
    Layout* getInnerContainer() const { return _innerContainer; }
    // Never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // --- Children (kept in the inner container) ------------------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int32_t localZOrder) override;
    void addChild(Node* child, int32_t localZOrder, int32_t tag) override;
    void addChild(Node* child, int32_t localZOrder, std::string_view name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    RefVector<Node*>& getChildren() override;
    const RefVector<Node*>& getChildren() const override;
    size_t getChildrenCount() const override;
    Node* getChildByTag(int32_t tag) const override;
    Node* getChildByName(std::string_view name) const override;
    // The inner container's layout type; the view itself lays nothing out.
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void runLayout() override;

    // --- Options ---------------------------------------------------------------------------------
    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarWidth(float width);
    void setScrollBarOpacity(uint8_t opacity);
    void setScrollBarAutoHideEnabled(bool enabled);
    void setScrollBarAutoHideTime(float seconds);
    ScrollViewBar* getVerticalScrollBar() const { return _verticalScrollBar; }
    ScrollViewBar* getHorizontalScrollBar() const { return _horizontalScrollBar; }
    virtual void setScrollEventCallback(const ScrollViewCallback& callback) { _scrollEventCallback = callback; }

    // --- Scrolling over time, and jumping ------------------------------------------------------
    virtual void stopScroll();
    virtual void stopAutoScroll();
    virtual void stopAllScrolling();
    virtual void scrollToBottom(float time, bool attenuated);
    virtual void scrollToTop(float time, bool attenuated);
    virtual void scrollToLeft(float time, bool attenuated);
    virtual void scrollToRight(float time, bool attenuated);
    virtual void scrollToTopLeft(float time, bool attenuated);
    virtual void scrollToTopRight(float time, bool attenuated);
    virtual void scrollToBottomLeft(float time, bool attenuated);
    virtual void scrollToBottomRight(float time, bool attenuated);
    virtual void scrollToPercentVertical(float percent, float time, bool attenuated);
    virtual void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    virtual void scrollToPercentBoth(const Vec2& percent, float time, bool attenuated);
    virtual void jumpToBottom();
    virtual void jumpToTop();
    virtual void jumpToLeft();
    virtual void jumpToRight();
    virtual void jumpToTopLeft();
    virtual void jumpToTopRight();
    virtual void jumpToBottomLeft();
    virtual void jumpToBottomRight();
    virtual void jumpToPercentVertical(float percent);
    virtual void jumpToPercentHorizontal(float percent);
    virtual void jumpToPercentBoth(const Vec2& percent);

    // --- State -----------------------------------------------------------------------------------
    bool isScrolling() const { return _scrolling; }
    bool isAutoScrolling() const { return _autoScrolling; }
    float getItemScrollTime() const { return _itemScrollTime; }
    // The correction that would bring the inner container, moved by `addition`, back inside.
    virtual Vec2 getOutOfBoundaryAmount(const Vec2& addition);

    // --- Touches and frames ----------------------------------------------------------------------
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void passTouchToParent(TouchEventType event, Widget* sender, Touch* touch) override;
    Widget* findNextFocus(FocusDirection direction, Widget* current) override;
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;

protected:
    friend class scrollview::InnerContainer;

    ScrollView();

    void onSizeChanged() override;
    void createRenderers() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void copyChildWidgets(Widget* model) override;

    // A child of the inner container is leaving it, by whatever road (its own removeFromParent
    // included); called while it is still there. All children leaving: `child` is null.
    virtual void innerChildLeaving(Node* child) {}
    virtual void createScrollBars();
    virtual void removeScrollBars();
    virtual void moveInnerContainer(const Vec2& delta, bool canStartBounceBack);
    virtual void startInertiaScroll(const Vec2& delta, const Vec2& initialVelocity);
    virtual void applyDragStep(const Vec2& delta);
    virtual void beginDrag(Touch* touch);
    virtual void continueDrag(Touch* touch);
    virtual void endDrag(Touch* touch);
    virtual float autoScrollEndTolerance() const { return kAutoScrollEndTolerance; }

    void startAutoScroll(const Vec2& delta, float time, bool attenuated);
    void startAutoScrollTo(const Vec2& destination, float time, bool attenuated);
    bool startBounceBack();
    Vec2 touchMoveVelocity() const;
    Vec2 restrictToDirection(const Vec2& vector) const;
    // The out-of-boundary computation against the given boundaries.
    Vec2 outOfBoundaryWithin(const Vec2& addition, float left, float right, float top, float bottom);
    void sendScrollEvent(EventType event);
    void processAutoScrolling(float delta);
    void recordTouchMove(const Vec2& delta);
    void updateScrollBars(const Vec2& outOfBoundary);
    void jumpTo(const Vec2& destination);

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    bool _pressed = false;
    float _childFocusCancelOffsetInInch = kChildDragThreshold;
    std::deque<Vec2> _touchMoveDisplacements;
    std::deque<float> _touchMoveTimeDeltas;
    int64_t _touchMovePreviousTimestamp = 0;
    float _inertiaExpiryTime = 0.5f;
    bool _scrolling = false;
    bool _autoScrolling = false;
    bool _autoScrollAttenuate = true;
    Vec2 _autoScrollStartPosition;
    Vec2 _autoScrollTargetDelta;
    float _autoScrollTotalTime = 0.0f;
    float _autoScrollAccumulatedTime = 0.0f;
    bool _autoScrollCurrentlyOutOfBoundary = false;
    bool _autoScrollBraking = false;
    Vec2 _autoScrollBrakingStartPosition;
    bool _inertiaScrollEnabled = true;
    bool _bounceEnabled = false;
    Vec2 _outOfBoundaryAmount;
    bool _outOfBoundaryAmountDirty = true;
    bool _scrollBarEnabled = true;
    ScrollViewBar* _verticalScrollBar = nullptr;
    ScrollViewBar* _horizontalScrollBar = nullptr;
    ScrollViewCallback _scrollEventCallback;
    float _itemScrollTime = 1.0f;
};

}  // namespace ax::ui
