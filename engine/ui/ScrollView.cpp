/*
 * Shows a window onto an inner container that holds the children, and moves that container by
 * drag, timed auto-scroll or direct jump. Touches, the view's own or those a child widget passes
 * up, go through beginDrag, continueDrag and endDrag, and the last may start a bounce-back or an
 * inertia scroll. These and the scroll-to calls just fill in the auto-scroll state, which update
 * then advances frame by frame. Drags, jumps and auto-scroll all move the container through
 * moveInnerContainer, which drops a locked axis and refreshes the bars. The out-of-boundary amount
 * is their shared measure for resistance, clamping, braking and bouncing.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Autoreleased.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "base/Touch.h"
#include "platform/Device.h"
#include "ui/ScrollViewBar.h"
#include "ui/UIClock.h"

namespace ax::ui {

namespace scrollview {

constexpr float kOutOfBoundaryEpsilon = 0.0001f;
constexpr float kBrakingFactor = 0.05f;
constexpr float kBounceBackTime = 1.0f;
constexpr std::size_t kTouchSamples = 5;

// One axis past the threshold is enough. Smaller amounts count as lying on the edge, so a rounding
// remainder does not start another bounce-back.
bool fartherThanEpsilon(const Vec2& amount) {
    return std::fabs(amount.x) > kOutOfBoundaryEpsilon || std::fabs(amount.y) > kOutOfBoundaryEpsilon;
}

// Width and height are compared separately, so the result may match neither input: 300x100 and
// 200x400 give 300x400.
Vec2 maxSize(const Size& a, const Size& b) { return Vec2(std::max(a.width, b.width), std::max(a.height, b.height)); }

}  // namespace scrollview

ScrollView::ScrollView() = default;

namespace scrollview {

// The inner container: tells its scroll view of every child that leaves it.
class InnerContainer final : public Layout {
public:
    static InnerContainer* create(ScrollView* owner) {
        auto* container = new InnerContainer(owner);
        return detail::autoreleaseIf(container, container->init());
    }
    // Called from the view's destructor; after it, removals here no longer call back into the
    // view.
    void disown() { _owner = nullptr; }

    // Only a direct child is reported, and before Layout removes it, so the view is told while the
    // child is still attached.
    void removeChild(Node* child, bool cleanup) override {
        if (_owner != nullptr && child != nullptr && child->getParent() == this) {
            _owner->innerChildLeaving(child);
        }
        Layout::removeChild(child, cleanup);
    }
    void removeAllChildrenWithCleanup(bool cleanup) override {
        // One call with a null child stands for all the children, again before they go.
        if (_owner != nullptr) {
            _owner->innerChildLeaving(nullptr);
        }
        Layout::removeAllChildrenWithCleanup(cleanup);
    }

private:
    explicit InnerContainer(ScrollView* owner) : _owner(owner) {}
    ScrollView* _owner;
};

}  // namespace scrollview

ScrollView::~ScrollView() {
    // The container may be held elsewhere and outlive this view.
    if (auto* inner = dynamic_cast<scrollview::InnerContainer*>(_innerContainer)) {
        inner->disown();
    }
}

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    return detail::autoreleaseIf(view, view->init());
}

std::string ScrollView::description() const { return "ScrollView"; }

bool ScrollView::init() {
    // Layout::init has to come first: the lines below use _innerContainer, which createRenderers
    // makes.
    if (!Layout::init()) {
        return false;
    }
    setTouchEnabled(true);
    setPropagateTouchEvents(false);
    setClippingEnabled(true);
    _innerContainer->setTouchEnabled(false);
    if (_scrollBarEnabled) {
        createScrollBars();
    }
    return true;
}

// The container is a protected child, because the view's ordinary child methods are redirected
// into it. It has order 1 and the scroll bars have 2, which draws the bars over the content.
void ScrollView::createRenderers() {
    Layout::createRenderers();
    _innerContainer = scrollview::InnerContainer::create(this);
    _innerContainer->setColor(Color3B(255, 255, 255));
    _innerContainer->setOpacity(255);
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    addProtectedChild(_innerContainer, 1, 1);
}

// --- Inner container -----------------------------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }

// The position is in the view's coordinates. With the container anchored at its bottom left, y
// runs from view height minus content height (top shown) up to 0 (bottom shown).
const Vec2& ScrollView::getInnerContainerPosition() const { return _innerContainer->getPosition(); }

// Resizes the container, then moves it where the new size would leave a gap at the view's right or
// bottom edge.
void ScrollView::setInnerContainerSize(const Size& size) {
    const float oldHeight = _innerContainer->getContentSize().height;
    // The container is never made smaller than the view, whatever size is asked for.
    const Vec2 grown = scrollview::maxSize(size, _contentSize);
    _innerContainer->setContentSize(Size(grown.x, grown.y));
    const Size inner = _innerContainer->getContentSize();
    Vec2 position = _innerContainer->getPosition();
    const Rect box = _innerContainer->getBoundingBox();
    const Vec2 anchor = _innerContainer->getAnchorPoint();
    // The content ends short of the view's right edge. Wider content is moved until the right
    // edges meet: view 100, content 300, anchor 0 and x -250 give x = 100 - 300 = -200. Otherwise
    // the left edges meet.
    if (box.origin.x + box.size.width < _contentSize.width) {
        position.x = box.size.width > _contentSize.width ? _contentSize.width - (1.0f - anchor.x) * inner.width
                                                         : anchor.x * inner.width;
    }
    // The content's bottom edge hangs above the view's bottom. Taller content is brought down to y
    // 0; content of the view's height is lined up with the top.
    if (box.origin.y > 0.0f) {
        position.y = box.size.height > _contentSize.height ? anchor.y * inner.height
                                                           : _contentSize.height - (1.0f - anchor.y) * inner.height;
    }
    // A vertical view whose content just grew keeps its top edge at the view's top.
    if (_direction == Direction::VERTICAL && oldHeight == _contentSize.height) {
        // For a view 200 high whose container grows from 200 to 500, y becomes -300. This replaces
        // any y chosen above.
        position.y = _contentSize.height - inner.height;
    }
    setInnerContainerPosition(position);
    // Needed even after the call above, which does not touch the bars and returns early when the
    // position is unchanged.
    updateScrollBars(Vec2::ZERO);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // An unchanged position raises no events and leaves the cached out-of-boundary amount as it
    // is.
    if (position.x == _innerContainer->getPosition().x && position.y == _innerContainer->getPosition().y) {
        return;
    }
    _innerContainer->setPosition(position);
    // Must be set before the queries below, which would otherwise return the amount for the old
    // position.
    _outOfBoundaryAmountDirty = true;
    if (_bounceEnabled) {
        // A positive y amount means the content's top edge has sunk below the view's top; a
        // negative one means its bottom edge has risen above the view's bottom. The events are
        // sent for each move made out there, not once per bounce.
        if (getOutOfBoundaryAmount(Vec2::ZERO).y > 0.0f) {
            sendScrollEvent(EventType::BOUNCE_TOP);
        }
        if (getOutOfBoundaryAmount(Vec2::ZERO).y < 0.0f) {
            sendScrollEvent(EventType::BOUNCE_BOTTOM);
        }
        if (getOutOfBoundaryAmount(Vec2::ZERO).x < 0.0f) {
            sendScrollEvent(EventType::BOUNCE_LEFT);
        }
    }
    sendScrollEvent(EventType::CONTAINER_MOVED);
}

// Resizing the view moves the limits, widens the container if it no longer covers the view, and
// puts the content back to its top left corner, so the scroll offset is not kept.
void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    _topBoundary = _contentSize.height;
    _rightBoundary = _contentSize.width;
    const Vec2 grown = scrollview::maxSize(_innerContainer->getContentSize(), _contentSize);
    _innerContainer->setContentSize(Size(grown.x, grown.y));
    // With a view 150 high and content 300 high, y becomes -150, which puts the two top edges
    // together.
    setInnerContainerPosition(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height));
    updateScrollBars(getOutOfBoundaryAmount(Vec2::ZERO));
}

// --- Children ----------------------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) {
    // The null tests let a null child travel on to the overload that ignores it.
    addChild(child, child != nullptr ? child->getLocalZOrder() : 0, child != nullptr ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int32_t localZOrder) {
    addChild(child, localZOrder, child != nullptr ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int32_t localZOrder, int32_t tag) {
    if (child == nullptr) {
        return;
    }
    // The child takes over the view's global order in place of its own.
    child->setGlobalZOrder(_globalZOrder);
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int32_t localZOrder, std::string_view name) {
    if (child == nullptr) {
        return;
    }
    child->setGlobalZOrder(_globalZOrder);
    _innerContainer->addChild(child, localZOrder, name);
}

// Goes through the container's override, so the view hears of the leaving child here too.
void ScrollView::removeChild(Node* child, bool cleanup) { _innerContainer->removeChild(child, cleanup); }

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }

RefVector<Node*>& ScrollView::getChildren() { return _innerContainer->getChildren(); }

const RefVector<Node*>& ScrollView::getChildren() const {
    // Through a pointer to const only the const overload can be chosen.
    return static_cast<const Node*>(_innerContainer)->getChildren();
}

size_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }

Node* ScrollView::getChildByTag(int32_t tag) const { return _innerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(std::string_view name) const { return _innerContainer->getChildByName(name); }

void ScrollView::setLayoutType(Type type) { _innerContainer->setLayoutType(type); }

Layout::Type ScrollView::getLayoutType() const { return _innerContainer->getLayoutType(); }

// The view arranges nothing itself and just clears the flag; the layout type and the children to
// arrange belong to the container.
void ScrollView::runLayout() { _doLayoutDirty = false; }

// --- Options -------------------------------------------------------------------------------------------------

void ScrollView::setDirection(Direction direction) {
    _direction = direction;
    // The direction decides which bars exist, so they are rebuilt. The width, opacity and
    // auto-hide settings given to the old bars are not carried over and have to be set again.
    if (_scrollBarEnabled) {
        removeScrollBars();
        createScrollBars();
    }
}

void ScrollView::setScrollBarEnabled(bool enabled) {
    if (_scrollBarEnabled == enabled) {
        return;
    }
    if (_scrollBarEnabled) {
        removeScrollBars();
    }
    _scrollBarEnabled = enabled;
    if (_scrollBarEnabled) {
        createScrollBars();
    }
}

void ScrollView::createScrollBars() {
    // BOTH passes this test and the next, and so gets two bars. The null tests keep a repeated
    // call from adding a second bar of the same kind.
    if (_direction != Direction::HORIZONTAL && _verticalScrollBar == nullptr) {
        _verticalScrollBar = ScrollViewBar::create(this, static_cast<int32_t>(Direction::VERTICAL));
        addProtectedChild(_verticalScrollBar, 2);
    }
    if (_direction != Direction::VERTICAL && _horizontalScrollBar == nullptr) {
        _horizontalScrollBar = ScrollViewBar::create(this, static_cast<int32_t>(Direction::HORIZONTAL));
        addProtectedChild(_horizontalScrollBar, 2);
    }
}

void ScrollView::removeScrollBars() {
    if (_verticalScrollBar != nullptr) {
        removeProtectedChild(_verticalScrollBar, true);
        // The loops over the bars rely on null to tell that a bar is absent.
        _verticalScrollBar = nullptr;
    }
    if (_horizontalScrollBar != nullptr) {
        removeProtectedChild(_horizontalScrollBar, true);
        _horizontalScrollBar = nullptr;
    }
}

// Reaches only the bars that exist at this moment, as the view does not store the value for bars
// made later. The three setters that follow work the same way.
void ScrollView::setScrollBarWidth(float width) {
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->setWidth(width);
        }
    }
}

void ScrollView::setScrollBarOpacity(uint8_t opacity) {
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->setOpacity(opacity);
        }
    }
}

void ScrollView::setScrollBarAutoHideEnabled(bool enabled) {
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->setAutoHideEnabled(enabled);
        }
    }
}

void ScrollView::setScrollBarAutoHideTime(float seconds) {
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->setAutoHideTime(seconds);
        }
    }
}

void ScrollView::updateScrollBars(const Vec2& outOfBoundary) {
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->updateForScroll(outOfBoundary);
        }
    }
}

// --- Geometry --------------------------------------------------------------------------------------------

Vec2 ScrollView::restrictToDirection(const Vec2& vector) const {
    switch (_direction) {
    case Direction::VERTICAL: return Vec2(0.0f, vector.y);
    case Direction::HORIZONTAL: return Vec2(vector.x, 0.0f);
    default: return vector;
    }
}

// The result is the move that would bring the content back to the limits, or zero when it is
// within them. For a view 100 high with a bottom boundary of 0 and content 300 high, y -220 puts
// the top edge at 80 and gives +20, while y 30 gives -30. A non-zero addition asks the same about
// a move not yet made.
Vec2 ScrollView::getOutOfBoundaryAmount(const Vec2& addition) {
    return outOfBoundaryWithin(addition, _leftBoundary, _rightBoundary, _topBoundary, _bottomBoundary);
}

Vec2 ScrollView::outOfBoundaryWithin(const Vec2& addition, float left, float right, float top, float bottom) {
    const bool zero = addition.x == 0.0f && addition.y == 0.0f;
    // The cache holds the answer for a zero addition and does not record the limits, so such calls
    // have to pass the same limits each time.
    if (zero && !_outOfBoundaryAmountDirty) {
        return _outOfBoundaryAmount;
    }
    Vec2 amount;
    const float leftEdge = _innerContainer->getLeftBoundary() + addition.x;
    const float rightEdge = _innerContainer->getRightBoundary() + addition.x;
    if (leftEdge > left) {
        amount.x = left - leftEdge;
    } else if (rightEdge < right) {
        amount.x = right - rightEdge;
    }
    const float topEdge = _innerContainer->getTopBoundary() + addition.y;
    const float bottomEdge = _innerContainer->getBottomBoundary() + addition.y;
    if (topEdge < top) {
        amount.y = top - topEdge;
    } else if (bottomEdge > bottom) {
        amount.y = bottom - bottomEdge;
    }
    // Only the answer for the current position is stored; one for a planned move would be wrong
    // for the next caller.
    if (zero) {
        _outOfBoundaryAmount = amount;
        _outOfBoundaryAmountDirty = false;
    }
    return amount;
}

// --- Moving ---------------------------------------------------------------------------------------------

void ScrollView::sendScrollEvent(EventType event) {
    // Keeps the view alive until both callbacks have returned, even if one of them drops the last
    // other reference to it.
    retain();
    if (_scrollEventCallback) {
        _scrollEventCallback(this, event);
    }
    if (_eventCallback) {
        _eventCallback(this, static_cast<int>(event));
    }
    release();
}

// The boundary amount is read again after the move, so the bars and the bounce-back work from the
// new position. Drag steps pass false, as a bounce-back must not start while the finger is still
// down.
void ScrollView::moveInnerContainer(const Vec2& delta, bool canStartBounceBack) {
    setInnerContainerPosition(_innerContainer->getPosition() + restrictToDirection(delta));
    updateScrollBars(getOutOfBoundaryAmount(Vec2::ZERO));
    if (_bounceEnabled && canStartBounceBack) {
        startBounceBack();
    }
}

// Turns one finger movement into a container move: it is damped or clamped first, then tested
// against the edges, then carried out and reported.
void ScrollView::applyDragStep(const Vec2& delta) {
    Vec2 real = delta;
    if (_bounceEnabled) {
        // Beyond an edge the content follows the finger at half speed.
        const Vec2 amount = getOutOfBoundaryAmount(Vec2::ZERO);
        if (amount.x != 0.0f) {
            real.x *= 0.5f;
        }
        if (amount.y != 0.0f) {
            real.y *= 0.5f;
        }
    } else {
        // Adding the amount cuts the step off at the edge. If a step of -10 would leave the top
        // edge 4 below the limit, the amount is +4 and the step becomes -6.
        real += getOutOfBoundaryAmount(real);
    }
    bool reachedTop = false;
    bool reachedBottom = false;
    bool reachedLeft = false;
    bool reachedRight = false;
    // The edges are tested before the move, because afterwards the boundaries would already
    // include the step. A positive y lifts the content, towards its bottom edge; a negative x
    // carries it towards its right edge.
    if (real.y > 0.0f) {
        reachedBottom = _innerContainer->getBottomBoundary() + real.y >= _bottomBoundary;
    } else if (real.y < 0.0f) {
        reachedTop = _innerContainer->getTopBoundary() + real.y <= _topBoundary;
    }
    if (real.x < 0.0f) {
        reachedRight = _innerContainer->getRightBoundary() + real.x <= _rightBoundary;
    } else if (real.x > 0.0f) {
        reachedLeft = _innerContainer->getLeftBoundary() + real.x >= _leftBoundary;
    }
    moveInnerContainer(real, false);
    // A step clamped to nothing reports no scrolling. SCROLLING_BEGAN is sent once per drag, since
    // _scrolling stays set until the scroll is ended.
    if (real.x != 0.0f || real.y != 0.0f) {
        if (!_scrolling) {
            _scrolling = true;
            sendScrollEvent(EventType::SCROLLING_BEGAN);
        }
        sendScrollEvent(EventType::SCROLLING);
    }
    if (reachedBottom) {
        sendScrollEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (reachedTop) {
        sendScrollEvent(EventType::SCROLL_TO_TOP);
    }
    if (reachedLeft) {
        sendScrollEvent(EventType::SCROLL_TO_LEFT);
    }
    if (reachedRight) {
        sendScrollEvent(EventType::SCROLL_TO_RIGHT);
    }
}

// Displacements and times are two queues in step: entry n of one belongs to entry n of the other,
// so they must be pushed and popped together. The oldest entries go first, leaving at most five
// after the push.
void ScrollView::recordTouchMove(const Vec2& delta) {
    while (_touchMoveDisplacements.size() >= scrollview::kTouchSamples) {
        _touchMoveDisplacements.pop_front();
        _touchMoveTimeDeltas.pop_front();
    }
    _touchMoveDisplacements.push_back(delta);
    const int64_t now = uiclock::nowMilliseconds();
    // Seconds since the previous sample; for the first sample, since beginDrag set the timestamp.
    _touchMoveTimeDeltas.push_back(static_cast<float>(now - _touchMovePreviousTimestamp) / 1000.0f);
    _touchMovePreviousTimestamp = now;
}

// The average speed over the recorded samples, in units per second: five steps of 10 in 0.016 s
// each give 50 / 0.08 = 625.
Vec2 ScrollView::touchMoveVelocity() const {
    const float total = std::accumulate(_touchMoveTimeDeltas.begin(), _touchMoveTimeDeltas.end(), 0.0f);
    // No samples, or samples all within one millisecond, add up to 0 and would divide by zero. A
    // total at or over the expiry time means a slow or paused finger, which starts no inertia.
    if (total == 0.0f || total >= _inertiaExpiryTime) {
        return Vec2::ZERO;
    }
    Vec2 sum;
    for (const Vec2& displacement : _touchMoveDisplacements) {
        sum += displacement;
    }
    return sum / total;
}

void ScrollView::startInertiaScroll(const Vec2& delta, const Vec2& initialVelocity) {
    // The fourth root makes the duration grow slowly with speed: a velocity of 5 gives 1 s, 80
    // gives 2 s and 405 gives 3 s.
    const float time = std::sqrt(std::sqrt(initialVelocity.length() / 5.0f));
    startAutoScroll(delta, time, true);
}

// The delta is relative to the current position. This only records the scroll and replaces a
// running one; the container first moves when update next runs.
void ScrollView::startAutoScroll(const Vec2& delta, float time, bool attenuated) {
    const Vec2 target = restrictToDirection(delta);
    _autoScrolling = true;
    _autoScrollAttenuate = attenuated;
    _autoScrollStartPosition = _innerContainer->getPosition();
    _autoScrollTargetDelta = target;
    _autoScrollTotalTime = time;
    _autoScrollAccumulatedTime = 0.0f;
    _autoScrollBraking = false;
    _autoScrollBrakingStartPosition = Vec2::ZERO;
    const Vec2 current = getOutOfBoundaryAmount(Vec2::ZERO);
    if (scrollview::fartherThanEpsilon(current)) {
        // Marks that the scroll began outside, so processAutoScrolling does not take its first
        // frame for a crossing of the edge.
        _autoScrollCurrentlyOutOfBoundary = true;
        const Vec2 after = getOutOfBoundaryAmount(target);
        // A positive product means the target is still past the same edge on that axis, so the
        // scroll brakes from its first frame. A bounce-back aims at the edge, where the amount is
        // 0, and is not braked.
        if (current.x * after.x > 0.0f || current.y * after.y > 0.0f) {
            _autoScrollBraking = true;
        }
    }
}

void ScrollView::startAutoScrollTo(const Vec2& destination, float time, bool attenuated) {
    startAutoScroll(destination - _innerContainer->getPosition(), time, attenuated);
}

// Returns true only when a bounce-back was started; endDrag uses this to choose between it and
// inertia.
bool ScrollView::startBounceBack() {
    if (!_bounceEnabled) {
        return false;
    }
    const Vec2 amount = getOutOfBoundaryAmount(Vec2::ZERO);
    if (!scrollview::fartherThanEpsilon(amount)) {
        return false;
    }
    startAutoScroll(amount, scrollview::kBounceBackTime, true);
    return true;
}

// Computes the position for the time elapsed since the start, not a step from the last frame, and
// then moves the container by the difference.
void ScrollView::processAutoScrolling(float delta) {
    float factor = 1.0f;
    if (_autoScrollBraking) {
        factor = scrollview::kBrakingFactor;
    } else {
        const Vec2 amount = getOutOfBoundaryAmount(Vec2::ZERO);
        if (!scrollview::fartherThanEpsilon(amount)) {
            _autoScrollCurrentlyOutOfBoundary = false;
        } else if (!_autoScrollCurrentlyOutOfBoundary) {
            // Going from inside to outside starts the braking. The position is noted because
            // movement past this point is what gets scaled down.
            _autoScrollCurrentlyOutOfBoundary = true;
            _autoScrollBraking = true;
            _autoScrollBrakingStartPosition = _innerContainer->getPosition();
            factor = scrollview::kBrakingFactor;
        }
    }
    // While braking, time runs twenty times faster: a frame of 0.016 s counts as 0.32 s, so the
    // scroll soon ends.
    _autoScrollAccumulatedTime += delta / factor;
    // A total time of zero or less counts as finished, so the target is reached in one frame.
    float progress = _autoScrollTotalTime > 0.0f ? std::min(_autoScrollAccumulatedTime / _autoScrollTotalTime, 1.0f)
                                                 : 1.0f;
    if (_autoScrollAttenuate) {
        // Fast at first and slow at the end: half of the time gives 1 + (-0.5)^5 = 0.96875 of the
        // way. Progress 1 stays 1.
        progress = 1.0f + static_cast<float>(std::pow(progress - 1.0f, 5));
    }
    // Close enough to the end, the exact target is used, so the scroll does not stop a fraction
    // short of it.
    bool reachedEnd = std::fabs(progress - 1.0f) <= autoScrollEndTolerance();
    Vec2 position = reachedEnd ? _autoScrollStartPosition + _autoScrollTargetDelta
                               : _autoScrollStartPosition + _autoScrollTargetDelta * progress;
    if (_bounceEnabled) {
        // Factor 1 leaves the position as it is. While braking, only a twentieth of the movement
        // past the braking start remains: 100 units become 5.
        position = _autoScrollBrakingStartPosition + (position - _autoScrollBrakingStartPosition) * factor;
    } else {
        // Without bounce an auto-scroll stops at the edge.
        const Vec2 correction = getOutOfBoundaryAmount(position - _innerContainer->getPosition());
        if (scrollview::fartherThanEpsilon(correction)) {
            // Puts the crossed edge back on its limit; the rest of the planned way is dropped.
            position += correction;
            reachedEnd = true;
        }
    }
    if (reachedEnd) {
        // Cleared before the last move below, because a bounce-back started by that move sets the
        // flag again.
        _autoScrolling = false;
        sendScrollEvent(EventType::AUTOSCROLL_ENDED);
    }
    // Only the final move may start a bounce-back; earlier ones would cut this scroll short.
    moveInnerContainer(position - _innerContainer->getPosition(), reachedEnd);
}

void ScrollView::update(float delta) {
    // Runs each frame once onEnter has scheduled it, and does nothing while no auto-scroll is
    // active.
    if (_autoScrolling) {
        processAutoScrolling(delta);
    }
}

// --- Stopping -------------------------------------------------------------------------------------------

void ScrollView::stopScroll() {
    // Without a drag that has actually moved the content there is nothing to end, and no event is
    // sent.
    if (!_scrolling) {
        return;
    }
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->onTouchEnded();
        }
    }
    _scrolling = false;
    _pressed = false;
    // Content left past an edge starts to return before SCROLLING_ENDED is reported.
    startBounceBack();
    sendScrollEvent(EventType::SCROLLING_ENDED);
}

// Leaves the container where it is and reports the end, unlike beginDrag and jumpTo, which clear
// the flag silently.
void ScrollView::stopAutoScroll() {
    if (!_autoScrolling) {
        return;
    }
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->onTouchEnded();
        }
    }
    _autoScrolling = false;
    _autoScrollAttenuate = true;
    _autoScrollTotalTime = 0.0f;
    _autoScrollAccumulatedTime = 0.0f;
    sendScrollEvent(EventType::AUTOSCROLL_ENDED);
}

void ScrollView::stopAllScrolling() {
    // The order matters: stopScroll may start a bounce-back, which stopAutoScroll then ends too.
    stopScroll();
    stopAutoScroll();
}

void ScrollView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::onExit() {
    Layout::onExit();
    stopAllScrolling();
}

// --- Scroll-to and jump-to ------------------------------------------------------------------------------

void ScrollView::scrollToBottom(float time, bool attenuated) {
    // The current x is kept, so the delta is purely vertical. In a horizontal view
    // restrictToDirection reduces it to zero, and the auto-scroll runs its time without moving.
    startAutoScrollTo(Vec2(_innerContainer->getPosition().x, 0.0f), time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    // A content 1000 high in a view 200 high has its top in view at y = -800.
    startAutoScrollTo(Vec2(_innerContainer->getPosition().x, _contentSize.height - getInnerContainerSize().height), time,
                      attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScrollTo(Vec2(0.0f, _innerContainer->getPosition().y), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScrollTo(Vec2(_contentSize.width - getInnerContainerSize().width, _innerContainer->getPosition().y), time,
                      attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    // The corner calls do nothing unless both directions are enabled; the jumps to corners follow
    // the same rule.
    if (_direction == Direction::BOTH) {
        startAutoScrollTo(Vec2(0.0f, _contentSize.height - getInnerContainerSize().height), time, attenuated);
    }
}

void ScrollView::scrollToTopRight(float time, bool attenuated) {
    if (_direction == Direction::BOTH) {
        const Size& inner = getInnerContainerSize();
        startAutoScrollTo(Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height), time, attenuated);
    }
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    if (_direction == Direction::BOTH) {
        startAutoScrollTo(Vec2::ZERO, time, attenuated);
    }
}

void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    if (_direction == Direction::BOTH) {
        startAutoScrollTo(Vec2(_contentSize.width - getInnerContainerSize().width, 0.0f), time, attenuated);
    }
}

// 0 is the top and 100 the bottom. With a view of 200 and content of 1000, minY is -800, and 25
// percent gives -800 + 200 = -600. The percentage is not clamped here.
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const float minY = _contentSize.height - getInnerContainerSize().height;
    startAutoScrollTo(Vec2(_innerContainer->getPosition().x, minY - percent * minY / 100.0f), time, attenuated);
}

// 0 is the left end and 100 the right. With a view of 200 and content of 1000, 25 percent gives x
// = -(25 * 800 / 100) = -200.
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const float width = getInnerContainerSize().width - _contentSize.width;
    startAutoScrollTo(Vec2(-(percent * width / 100.0f), _innerContainer->getPosition().y), time, attenuated);
}

void ScrollView::scrollToPercentBoth(const Vec2& percent, float time, bool attenuated) {
    if (_direction != Direction::BOTH) {
        return;
    }
    const float minY = _contentSize.height - getInnerContainerSize().height;
    const float width = getInnerContainerSize().width - _contentSize.width;
    startAutoScrollTo(Vec2(-(percent.x * width / 100.0f), minY - percent.y * minY / 100.0f), time, attenuated);
}

// Moves at once. With bounce enabled, a destination past an edge is followed by a bounce-back.
void ScrollView::jumpTo(const Vec2& destination) {
    // Cleared first, so that the bounce-back the move may start is not switched off again.
    _autoScrolling = false;
    moveInnerContainer(destination - _innerContainer->getPosition(), true);
}

void ScrollView::jumpToBottom() { jumpTo(Vec2(_innerContainer->getPosition().x, 0.0f)); }

void ScrollView::jumpToTop() {
    jumpTo(Vec2(_innerContainer->getPosition().x, _contentSize.height - getInnerContainerSize().height));
}

void ScrollView::jumpToLeft() { jumpTo(Vec2(0.0f, _innerContainer->getPosition().y)); }

void ScrollView::jumpToRight() {
    jumpTo(Vec2(_contentSize.width - getInnerContainerSize().width, _innerContainer->getPosition().y));
}

void ScrollView::jumpToTopLeft() {
    if (_direction == Direction::BOTH) {
        jumpTo(Vec2(0.0f, _contentSize.height - getInnerContainerSize().height));
    }
}

void ScrollView::jumpToTopRight() {
    if (_direction == Direction::BOTH) {
        const Size& inner = getInnerContainerSize();
        jumpTo(Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height));
    }
}

void ScrollView::jumpToBottomLeft() {
    if (_direction == Direction::BOTH) {
        jumpTo(Vec2::ZERO);
    }
}

void ScrollView::jumpToBottomRight() {
    if (_direction == Direction::BOTH) {
        jumpTo(Vec2(_contentSize.width - getInnerContainerSize().width, 0.0f));
    }
}

// Uses the same scale as scrollToPercentVertical, with 0 at the top and 100 at the bottom.
void ScrollView::jumpToPercentVertical(float percent) {
    const float minY = _contentSize.height - getInnerContainerSize().height;
    jumpTo(Vec2(_innerContainer->getPosition().x, minY - percent * minY / 100.0f));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const float width = getInnerContainerSize().width - _contentSize.width;
    jumpTo(Vec2(-(percent * width / 100.0f), _innerContainer->getPosition().y));
}

void ScrollView::jumpToPercentBoth(const Vec2& percent) {
    if (_direction != Direction::BOTH) {
        return;
    }
    const float minY = _contentSize.height - getInnerContainerSize().height;
    const float width = getInnerContainerSize().width - _contentSize.width;
    jumpTo(Vec2(-(percent.x * width / 100.0f), minY - percent.y * minY / 100.0f));
}

// --- Touches ---------------------------------------------------------------------------------------------

void ScrollView::beginDrag(Touch* /*touch*/) {
    _pressed = true;
    // A new press stops a running auto-scroll where it is, without an event.
    _autoScrolling = false;
    // Starts the clock for the first sample and drops those of the previous drag, which would
    // distort the release velocity.
    _touchMovePreviousTimestamp = uiclock::nowMilliseconds();
    _touchMoveDisplacements.clear();
    _touchMoveTimeDeltas.clear();
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->onTouchBegan();
        }
    }
}

void ScrollView::continueDrag(Touch* touch) {
    // Moves count only between beginDrag and endDrag, and need the camera to map screen points
    // onto the view.
    if (!_pressed || _hitCamera == nullptr) {
        return;
    }
    Vec3 current;
    Vec3 previous;
    if (!hitTest(touch->getLocation(), _hitCamera, &current) ||
        !hitTest(touch->getPreviousLocation(), _hitCamera, &previous)) {
        return;
    }
    // Both points come from hitTest, so the step is measured on the view and not on the screen. If
    // either point fails the test, the move is skipped.
    const Vec2 delta(current.x - previous.x, current.y - previous.y);
    applyDragStep(delta);
    recordTouchMove(delta);
}

void ScrollView::endDrag(Touch* touch) {
    if (!_pressed) {
        return;
    }
    Vec3 current;
    Vec3 previous;
    // The last stretch is recorded but not applied. It also adds the time the finger rested before
    // lifting, which can push the total over the expiry time and so prevent inertia.
    if (_hitCamera != nullptr && hitTest(touch->getLocation(), _hitCamera, &current) &&
        hitTest(touch->getPreviousLocation(), _hitCamera, &previous)) {
        recordTouchMove(Vec2(current.x - previous.x, current.y - previous.y));
    }
    _pressed = false;
    // Content past an edge returns first; inertia starts only if no bounce-back did.
    if (!startBounceBack() && _inertiaScrollEnabled) {
        const Vec2 velocity = touchMoveVelocity();
        if (velocity.x != 0.0f || velocity.y != 0.0f) {
            // The distance is what 0.7 s at the release velocity would cover: 405 units per second
            // give 283.5 units, spread over 3 s.
            startInertiaScroll(velocity * 0.7f, velocity);
        }
    }
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->onTouchEnded();
        }
    }
    // SCROLLING_ENDED marks the end of the drag, so it can arrive while the inertia scroll or
    // bounce-back is just beginning.
    if (_scrolling) {
        _scrolling = false;
        sendScrollEvent(EventType::SCROLLING_ENDED);
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = Layout::onTouchBegan(touch, event);
    // _hit is read after the base call has handled the touch. With _interceptTouch set, a child
    // widget is already feeding this drag through passTouchToParent.
    if (!_interceptTouch && _hit) {
        beginDrag(touch);
    }
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!_interceptTouch) {
        continueDrag(touch);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!_interceptTouch) {
        endDrag(touch);
    }
    // Cleared after the test above, so a drag that a child has already ended is not ended twice
    // and the next touch starts afresh.
    _interceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!_interceptTouch) {
        endDrag(touch);
    }
    _interceptTouch = false;
}

// Lets a touch that began on a child widget scroll the view: the child's events drive the same
// three drag steps as the view's own.
void ScrollView::passTouchToParent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!_touchEnabled) {
        Layout::passTouchToParent(event, sender, touch);
        return;
    }
    if (_direction == Direction::NONE) {
        return;
    }
    switch (event) {
    case TouchEventType::BEGAN:
        // From now on the view's own touch handlers leave the drag alone; otherwise each move
        // would be applied twice.
        _interceptTouch = true;
        _touchBeganPosition = touch->getLocation();
        beginDrag(touch);
        break;
    case TouchEventType::MOVED: {
        _touchMovedPosition = touch->getLocation();
        // Measured from where the child was pressed, not from the last move, so a slow drag also
        // adds up to the threshold.
        const Vec2 delta = _touchMovedPosition - sender->getTouchBeganPosition();
        Vec2 offset;
        switch (_direction) {
        case Direction::VERTICAL: offset = Vec2(0.0f, std::fabs(delta.y)); break;
        case Direction::HORIZONTAL: offset = Vec2(std::fabs(delta.x), 0.0f); break;
        default: offset = delta; break;
        }
        GLView* view = Director::getInstance()->getOpenGLView();
        const float dpi = static_cast<float>(Device::getDPI());
        const float scaleX = view != nullptr ? view->getScaleX() : 1.0f;
        const float scaleY = view != nullptr ? view->getScaleY() : 1.0f;
        // Converts to inches, so the threshold feels the same on each screen: an offset of 10 at
        // scale 2 and 160 DPI is 10 * 2 / 160 = 0.125. An unknown DPI of 0 counts as no distance.
        const float inchX = dpi > 0.0f ? offset.x * scaleX / dpi : 0.0f;
        const float inchY = dpi > 0.0f ? offset.y * scaleY / dpi : 0.0f;
        if (std::sqrt(inchX * inchX + inchY * inchY) > _childFocusCancelOffsetInInch) {
            // The child loses its pressed look, so its release will not click.
            sender->setHighlighted(false);
            // Applies just the latest step, so the content does not jump by the distance covered
            // before the threshold.
            continueDrag(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndedPosition = touch->getLocation();
        endDrag(touch);
        // A child that swallows touches keeps the release from the view's own handler, so the flag
        // is cleared here. Otherwise it stays set, and onTouchEnded skips its endDrag and clears
        // it.
        if (sender->isSwallowingTouches()) {
            _interceptTouch = false;
        }
        break;
    }
}

// --- Focus and cloning -------------------------------------------------------------------------------

Widget* ScrollView::findNextFocus(FocusDirection direction, Widget* current) {
    // With a linear layout the container knows the order of the children and chooses the next one;
    // otherwise the general widget search is used.
    const Type type = _innerContainer->getLayoutType();
    if (type == Type::VERTICAL || type == Type::HORIZONTAL) {
        return _innerContainer->findNextFocus(direction, current);
    }
    return Widget::findNextFocus(direction, current);
}

Widget* ScrollView::newCloneInstance() { return ScrollView::create(); }

void ScrollView::copyChildWidgets(Widget* model) { Layout::copyChildWidgets(model); }

void ScrollView::copyOwnProperties(Widget* model) {
    auto* view = dynamic_cast<ScrollView*>(model);
    if (view == nullptr) {
        return;
    }
    // Comes before the position is copied, because a change of the view's size puts the container
    // back to the top left.
    Layout::copyOwnProperties(model);
    setDirection(view->_direction);
    setInnerContainerPosition(view->getInnerContainerPosition());
    setInnerContainerSize(view->getInnerContainerSize());
    _topBoundary = view->_topBoundary;
    _bottomBoundary = view->_bottomBoundary;
    _leftBoundary = view->_leftBoundary;
    _rightBoundary = view->_rightBoundary;
    _pressed = view->_pressed;
    _childFocusCancelOffsetInInch = view->_childFocusCancelOffsetInInch;
    _touchMoveDisplacements = view->_touchMoveDisplacements;
    _touchMoveTimeDeltas = view->_touchMoveTimeDeltas;
    _touchMovePreviousTimestamp = view->_touchMovePreviousTimestamp;
    // A running scroll is copied with its times and positions, so the clone carries on from the
    // same point.
    _scrolling = view->_scrolling;
    _autoScrolling = view->_autoScrolling;
    _autoScrollAttenuate = view->_autoScrollAttenuate;
    _autoScrollStartPosition = view->_autoScrollStartPosition;
    _autoScrollTargetDelta = view->_autoScrollTargetDelta;
    _autoScrollTotalTime = view->_autoScrollTotalTime;
    _autoScrollAccumulatedTime = view->_autoScrollAccumulatedTime;
    _autoScrollCurrentlyOutOfBoundary = view->_autoScrollCurrentlyOutOfBoundary;
    _autoScrollBraking = view->_autoScrollBraking;
    _autoScrollBrakingStartPosition = view->_autoScrollBrakingStartPosition;
    _inertiaScrollEnabled = view->_inertiaScrollEnabled;
    _bounceEnabled = view->_bounceEnabled;
    // Set after the position and size, so those changes are not reported to the model's callbacks.
    _scrollEventCallback = view->_scrollEventCallback;
    _eventCallback = view->_eventCallback;
    // The direction was copied above, so bars created here already suit it.
    if (_scrollBarEnabled != view->_scrollBarEnabled) {
        setScrollBarEnabled(view->_scrollBarEnabled);
    }
    if (!_scrollBarEnabled) {
        return;
    }
    // One bar serves as the model for the look of both, the vertical one if there is one; only the
    // corner offset is copied bar by bar.
    ScrollViewBar* source = view->_verticalScrollBar != nullptr ? view->_verticalScrollBar : view->_horizontalScrollBar;
    if (source == nullptr) {
        return;
    }
    if (_direction != Direction::HORIZONTAL && _verticalScrollBar != nullptr && view->_verticalScrollBar != nullptr) {
        _verticalScrollBar->setCornerOffset(view->_verticalScrollBar->getCornerOffset());
    }
    if (_direction != Direction::VERTICAL && _horizontalScrollBar != nullptr && view->_horizontalScrollBar != nullptr) {
        _horizontalScrollBar->setCornerOffset(view->_horizontalScrollBar->getCornerOffset());
    }
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (bar != nullptr) {
            bar->setWidth(source->getWidth());
            bar->setColor(source->getColor());
            bar->setAutoHideEnabled(source->isAutoHideEnabled());
            bar->setAutoHideTime(source->getAutoHideTime());
        }
    }
}

}  // namespace ax::ui
