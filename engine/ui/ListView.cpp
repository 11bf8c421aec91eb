/*
 * Keeps a retained, ordered list of item widgets beside the scroll view's own child handling and
 * lays them out in one line. Adding appends to that list; leaving goes through dropItem or empties
 * the list, which keeps the selected index and the references in step. Changed layout options only
 * raise a flag, and runLayout later turns it into z orders, linear parameters, an inner container
 * size and a placement pass. Snapping works from the resulting boxes: it finds the item nearest an
 * anchor point and scrolls until the two meet, after a drag or by adjusting a fling's distance.
 */
#include "ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "base/Autoreleased.h"
#include "ui/LayoutParameter.h"

namespace ax::ui {

ListView::ListView() = default;

ListView::~ListView() {
    // Gives back the references taken in addChild.
    for (Widget* item : _items) {
        item->release();
    }
    _items.clear();
}

ListView* ListView::create() {
    auto* view = new ListView();
    return detail::autoreleaseIf(view, view->init());
}

std::string ListView::description() const { return "ListView"; }

bool ListView::init() {
    if (!ScrollView::init()) {
        return false;
    }
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::setDirection(Direction direction) {
    // A line needs one axis, so only the two single directions choose a layout type. NONE and BOTH
    // keep the current type but still reach the base, while a value outside the enum changes
    // nothing.
    switch (direction) {
    case Direction::VERTICAL: setLayoutType(Type::VERTICAL); break;
    case Direction::HORIZONTAL: setLayoutType(Type::HORIZONTAL); break;
    case Direction::NONE:
    case Direction::BOTH: break;
    default: return;
    }
    ScrollView::setDirection(direction);
}

// --- Items -------------------------------------------------------------------------------------------------

void ListView::addItem(Widget* item) {
    if (item == nullptr) {
        return;
    }
    // The item is not in the list yet, so its index is -1 and its margins are provisional. The
    // layout requested below sets them again once the item has its place.
    applyItemLayoutParameter(item);
    addChild(item);
    requestLayout();
}

void ListView::removeItem(int64_t index) {
    Widget* item = getItem(index);
    if (item == nullptr) {
        return;
    }
    removeChild(item, true);
}

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(_items.size())) {
        return nullptr;
    }
    return _items[static_cast<size_t>(index)];
}

int64_t ListView::getIndex(Widget* item) const {
    if (item == nullptr) {
        return -1;
    }
    const auto found = std::find(_items.begin(), _items.end(), item);
    return found == _items.end() ? -1 : static_cast<int64_t>(found - _items.begin());
}

void ListView::addChild(Node* child) {
    // A null child is passed on with order 0 and an empty name, so the four-argument overload is
    // the one place that deals with it.
    addChild(child, child != nullptr ? child->getLocalZOrder() : 0, child != nullptr ? child->getName() : "");
}

void ListView::addChild(Node* child, int32_t localZOrder) {
    addChild(child, localZOrder, child != nullptr ? child->getName() : "");
}

void ListView::addChild(Node* child, int32_t localZOrder, int32_t tag) {
    ScrollView::addChild(child, localZOrder, tag);
    // Only widgets become items; other nodes, and null, go to the base alone. The item is appended
    // whatever its z order, and the list holds its own reference to it.
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        widget->retain();
        _items.push_back(widget);
        onItemsChanged();
    }
}

void ListView::addChild(Node* child, int32_t localZOrder, std::string_view name) {
    // The name is copied first: it may be the child's own.
    const std::string kept(name);
    ScrollView::addChild(child, localZOrder, kept);
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        widget->retain();
        _items.push_back(widget);
        onItemsChanged();
    }
}

void ListView::dropItem(Widget* widget) {
    // A widget that is no longer listed stops here, so a second report of the same departure does
    // not release it twice.
    const int64_t index = getIndex(widget);
    if (index < 0) {
        return;
    }
    // Keeps the selection on the same item. With index 3 selected, dropping item 1 makes it 2,
    // dropping item 3 clears it to -1, and dropping item 5 leaves it at 3.
    if (_curSelectedIndex >= 0) {
        if (index < _curSelectedIndex) {
            --_curSelectedIndex;
        } else if (index == _curSelectedIndex) {
            _curSelectedIndex = -1;
        }
    }
    // The entry goes before the reference does, so the list does not hold a pointer to a widget
    // that the release may destroy.
    _items.erase(_items.begin() + index);
    onItemsChanged();
    widget->release();
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) {
        return;
    }
    // Held while it leaves both lists.
    child->retain();
    // The item leaves the list before the base removes the child. If that removal comes back
    // through innerChildLeaving, dropItem finds no entry and does nothing.
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        dropItem(widget);
    }
    ScrollView::removeChild(child, cleanup);
    requestLayout();
    child->release();
}

void ListView::innerChildLeaving(Node* child) {
    // Null stands for all children leaving at once, so the whole list is emptied and the selection
    // cleared.
    if (child == nullptr) {
        _curSelectedIndex = -1;
        for (Widget* item : _items) {
            item->release();
        }
        _items.clear();
        onItemsChanged();
        requestLayout();
        return;
    }
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        dropItem(widget);
        requestLayout();
    }
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    // The list's own references keep the items alive through the base call. If innerChildLeaving
    // has already emptied the list by then, the loop below has nothing left to release.
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _curSelectedIndex = -1;
    for (Widget* item : _items) {
        item->release();
    }
    _items.clear();
    onItemsChanged();
}

// With the flag set, getOutOfBoundaryAmount does not answer from its cached amount, which depends
// on the first and last items and on the magnetic type.
void ListView::onItemsChanged() { _outOfBoundaryAmountDirty = true; }

// --- Layout --------------------------------------------------------------------------------------------

void ListView::setGravity(Gravity gravity) {
    // An unchanged value returns early and so costs no layout pass; the margin and padding setters
    // do the same.
    if (_gravity == gravity) {
        return;
    }
    _gravity = gravity;
    requestLayout();
}

void ListView::setItemMargin(float margin) {
    if (_itemsMargin == margin) {
        return;
    }
    _itemsMargin = margin;
    requestLayout();
}

void ListView::setPadding(float left, float top, float right, float bottom) {
    setLeftPadding(left);
    setTopPadding(top);
    setRightPadding(right);
    setBottomPadding(bottom);
}

void ListView::setLeftPadding(float padding) {
    if (_leftPadding != padding) {
        _leftPadding = padding;
        requestLayout();
    }
}

void ListView::setTopPadding(float padding) {
    if (_topPadding != padding) {
        _topPadding = padding;
        requestLayout();
    }
}

void ListView::setRightPadding(float padding) {
    if (_rightPadding != padding) {
        _rightPadding = padding;
        requestLayout();
    }
}

void ListView::setBottomPadding(float padding) {
    if (_bottomPadding != padding) {
        _bottomPadding = padding;
        requestLayout();
    }
}

void ListView::setMagneticType(MagneticType type) {
    _magneticType = type;
    // The type decides how far the boundaries widen, so the cached amount must be marked stale
    // before the snap starts.
    onItemsChanged();
    startMagneticSnap();
}

void ListView::setMagneticAllowedOutOfBoundary(bool allowed) { _magneticAllowedOutOfBoundary = allowed; }

void ListView::applyItemLayoutParameter(Widget* item) {
    // An existing linear parameter is edited in place. If the item has none, or its current one is
    // of another kind, a new one is filled in and attached at the end.
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    const bool fresh = parameter == nullptr;
    if (fresh) {
        parameter = LinearLayoutParameter::create();
    }
    const int64_t index = getIndex(item);
    const int64_t count = static_cast<int64_t>(_items.size());
    using G = LinearLayoutParameter::LinearGravity;
    // A lone item counts as first, not last. The item margin goes before every item but the first,
    // so gaps are not counted twice.
    const bool first = index == 0;
    const bool last = !first && index == count - 1;
    if (_direction == Direction::VERTICAL) {
        // A gravity that belongs to the other axis leaves the parameter's own gravity as it was.
        // The default, CENTER_VERTICAL, therefore has no effect in a vertical list.
        switch (_gravity) {
        case Gravity::LEFT: parameter->setGravity(G::LEFT); break;
        case Gravity::RIGHT: parameter->setGravity(G::RIGHT); break;
        case Gravity::CENTER_HORIZONTAL: parameter->setGravity(G::CENTER_HORIZONTAL); break;
        default: break;
        }
        if (first) {
            parameter->setMargin(Margin(_leftPadding, _topPadding, _rightPadding, 0.0f));
        } else if (last) {
            parameter->setMargin(Margin(_leftPadding, _itemsMargin, _rightPadding, _bottomPadding));
        } else {
            parameter->setMargin(Margin(_leftPadding, _itemsMargin, _rightPadding, 0.0f));
        }
    } else if (_direction == Direction::HORIZONTAL) {
        switch (_gravity) {
        case Gravity::TOP: parameter->setGravity(G::TOP); break;
        case Gravity::BOTTOM: parameter->setGravity(G::BOTTOM); break;
        case Gravity::CENTER_VERTICAL: parameter->setGravity(G::CENTER_VERTICAL); break;
        default: break;
        }
        if (first) {
            parameter->setMargin(Margin(_leftPadding, _topPadding, 0.0f, _bottomPadding));
        } else if (last) {
            parameter->setMargin(Margin(_itemsMargin, _topPadding, _rightPadding, _bottomPadding));
        } else {
            parameter->setMargin(Margin(_itemsMargin, _topPadding, 0.0f, _bottomPadding));
        }
    }
    if (fresh) {
        item->setLayoutParameter(parameter);
    }
}

// Only marks the items as needing layout, so many changes in a row share the next runLayout.
void ListView::requestLayout() { _innerContainerDoLayoutDirty = true; }

void ListView::runLayout() {
    _doLayoutDirty = false;
    if (!_innerContainerDoLayoutDirty) {
        return;
    }
    // Z orders are rewritten to the list index, replacing those given to addChild, and margins are
    // set anew because an item's role as first or last may have changed.
    for (size_t i = 0; i < _items.size(); ++i) {
        _items[i]->setLocalZOrder(static_cast<int32_t>(i));
        applyItemLayoutParameter(_items[i]);
    }
    // The size must be set before the placement pass, since the linear managers place children
    // from the container's edges.
    resizeInnerContainer();
    _innerContainer->layoutNow();
    // Cleared last, so a request raised by the steps above, such as through onSizeChanged, does
    // not cause another pass.
    _innerContainerDoLayoutDirty = false;
}

void ListView::resizeInnerContainer() {
    const float count = static_cast<float>(_items.size());
    if (_direction == Direction::VERTICAL) {
        // Must agree with the margins set in applyItemLayoutParameter. Three items 40 high with
        // item margin 10, top padding 5 and bottom padding 8 give 2 * 10 + 5 + 8 = 33, plus 120,
        // so 153. Sizes are multiplied by scale because the layout managers count the scaled box.
        // An empty list has length 0, without paddings.
        float length = _items.empty() ? 0.0f : (count - 1.0f) * _itemsMargin + _topPadding + _bottomPadding;
        for (Widget* item : _items) {
            length += item->getContentSize().height * item->getScaleY();
        }
        setInnerContainerSize(Size(_contentSize.width, length));
    } else if (_direction == Direction::HORIZONTAL) {
        float length = _items.empty() ? 0.0f : (count - 1.0f) * _itemsMargin + _leftPadding + _rightPadding;
        for (Widget* item : _items) {
            length += item->getContentSize().width * item->getScaleX();
        }
        setInnerContainerSize(Size(length, _contentSize.height));
    }
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    requestLayout();
}

// --- Jumps see the laid-out items -----------------------------------------------------------------------

void ListView::jumpToBottom() {
    // Brings the inner container's size and the item positions up to date before the base jumps;
    // otherwise items just added would not count. Without a pending request runLayout returns
    // early, so this is cheap. The other jumps follow the same order.
    runLayout();
    ScrollView::jumpToBottom();
}

void ListView::jumpToTop() {
    runLayout();
    ScrollView::jumpToTop();
}

void ListView::jumpToLeft() {
    runLayout();
    ScrollView::jumpToLeft();
}

void ListView::jumpToRight() {
    runLayout();
    ScrollView::jumpToRight();
}

void ListView::jumpToTopLeft() {
    runLayout();
    ScrollView::jumpToTopLeft();
}

void ListView::jumpToTopRight() {
    runLayout();
    ScrollView::jumpToTopRight();
}

void ListView::jumpToBottomLeft() {
    runLayout();
    ScrollView::jumpToBottomLeft();
}

void ListView::jumpToBottomRight() {
    runLayout();
    ScrollView::jumpToBottomRight();
}

void ListView::jumpToPercentVertical(float percent) {
    runLayout();
    ScrollView::jumpToPercentVertical(percent);
}

void ListView::jumpToPercentHorizontal(float percent) {
    runLayout();
    ScrollView::jumpToPercentHorizontal(percent);
}

void ListView::jumpToPercentBoth(const Vec2& percent) {
    runLayout();
    ScrollView::jumpToPercentBoth(percent);
}

// --- Positions and snapping -----------------------------------------------------------------------------

Vec2 ListView::itemPosition(Widget* item, const Vec2& anchor) {
    // An unscaled item with its box at (10, 100), size 80 x 40 and anchor (0.5, 0.5) gives (50,
    // 120).
    const Rect box = item->getBoundingBox();
    const Size& size = item->getContentSize();
    return Vec2(box.origin.x + size.width * anchor.x, box.origin.y + size.height * anchor.y);
}

Vec2 ListView::destinationFor(Widget* item, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) const {
    // In a view 300 high, ratio 0.5 is the point 150. An item anchor at 400 in the inner container
    // needs the container at 150 - 400 = -250, which shows that anchor at 150.
    return Vec2(_contentSize.width * positionRatioInView.x, _contentSize.height * positionRatioInView.y) -
           itemPosition(item, itemAnchorPoint);
}

void ListView::scrollToItem(int64_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    scrollToItem(index, positionRatioInView, itemAnchorPoint, _itemScrollTime);
}

void ListView::scrollToItem(int64_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, float time) {
    Widget* item = getItem(index);
    if (item == nullptr) {
        return;
    }
    // The auto scroll takes a displacement, not a target, so the current position is subtracted
    // from the destination.
    const Vec2 delta = destinationFor(item, positionRatioInView, itemAnchorPoint) - _innerContainer->getPosition();
    startAutoScroll(delta, time, true);
}

Widget* ListView::findClosestItem(const Vec2& position, const Vec2& anchor) {
    if (_items.empty()) {
        return nullptr;
    }
    // A bisection: the items are in display order and evenly spread.
    size_t first = 0;
    size_t last = _items.size() - 1;
    float firstDistance = position.distance(itemPosition(_items[first], anchor));
    float lastDistance = position.distance(itemPosition(_items[last], anchor));
    // Each round drops the half farther from the position and measures one new item. With anchors
    // at 0, 10, 20, 30, 40 and position 27, the end distances 27 and 13 move first to index 2,
    // then 7 against 13 moves last to index 3, and 3 beats 7, so the item at 30 is returned. The
    // loop ends because middle lies strictly between the ends whenever they are two or more apart;
    // ties go to the earlier item.
    while (true) {
        if (first == last) {
            return _items[first];
        }
        if (last - first == 1) {
            return firstDistance <= lastDistance ? _items[first] : _items[last];
        }
        const size_t middle = (first + last) / 2;
        const float middleDistance = position.distance(itemPosition(_items[middle], anchor));
        if (firstDistance <= lastDistance) {
            last = middle;
            lastDistance = middleDistance;
        } else {
            first = middle;
            firstDistance = middleDistance;
        }
    }
}

Widget* ListView::findCenterItem() {
    // Subtracting the container's position turns a view point into inner container coordinates:
    // centre 150 with the container at -250 is 400.
    const Vec2 centre = Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f) - _innerContainer->getPosition();
    return findClosestItem(centre, Vec2(0.5f, 0.5f));
}

Vec2 ListView::anchorOf(MagneticType type) {
    // The y axis points up, so TOP has y = 1. BOTH_END gives the top left corner, the starting end
    // of both a vertical and a horizontal list; startInertiaScroll replaces it according to the
    // fling.
    switch (type) {
    case MagneticType::CENTER: return Vec2(0.5f, 0.5f);
    case MagneticType::BOTH_END: return Vec2(0.0f, 1.0f);
    case MagneticType::LEFT: return Vec2(0.0f, 0.5f);
    case MagneticType::RIGHT: return Vec2(1.0f, 0.5f);
    case MagneticType::TOP: return Vec2(0.5f, 1.0f);
    case MagneticType::BOTTOM: return Vec2(0.5f, 0.0f);
    default: return Vec2::ZERO;
    }
}

void ListView::startMagneticSnap() {
    if (_items.empty() || _magneticType == MagneticType::NONE) {
        return;
    }
    // The same anchor is used on the view and on the item, so a LEFT snap, for example, puts the
    // item's left edge on the view's left edge.
    const Vec2 anchor = anchorOf(_magneticType);
    const Vec2 position =
        Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y) - _innerContainer->getPosition();
    Widget* item = findClosestItem(position, anchor);
    const int64_t index = getIndex(item);
    if (index >= 0) {
        scrollToItem(index, anchor, anchor, _itemScrollTime);
    }
}

void ListView::endDrag(Touch* touch) {
    ScrollView::endDrag(touch);
    // If the base has started an auto scroll, a snap here would replace it; a fling already has
    // its landing item from startInertiaScroll.
    if (!_autoScrolling) {
        startMagneticSnap();
    }
}

void ListView::startInertiaScroll(const Vec2& delta, const Vec2& initialVelocity) {
    Vec2 redirected = delta;
    if (!_items.empty() && _magneticType != MagneticType::NONE) {
        redirected = restrictToDirection(delta);
        const Vec2 out = getOutOfBoundaryAmount(redirected);
        // Only a fling that would end inside the boundaries is moved onto an item; otherwise the
        // base gets the distance limited to the scroll direction.
        if (out.x == 0.0f && out.y == 0.0f) {
            Vec2 anchor = anchorOf(_magneticType);
            if (_magneticType == MagneticType::BOTH_END) {
                // The anchor is the end that the fling brings into view: content moving up (y > 0)
                // aligns at the bottom, content moving down at the top.
                if (_direction == Direction::VERTICAL) {
                    anchor = redirected.y > 0.0f ? Vec2(0.5f, 0.0f) : Vec2(0.5f, 1.0f);
                } else if (_direction == Direction::HORIZONTAL) {
                    anchor = redirected.x > 0.0f ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f);
                }
            }
            // base is the view's anchor point in inner container coordinates, and base -
            // redirected is what would lie there after the fling. With base 400 and a fling of 60
            // that is 340; if the nearest item anchor is at 330, the distance becomes 400 - 330 =
            // 70.
            const Vec2 base =
                Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y) - _innerContainer->getPosition();
            if (Widget* item = findClosestItem(base - redirected, anchor)) {
                // The fling lands with that item's anchor on the view's anchor.
                redirected = base - itemPosition(item, anchor);
            }
        }
    }
    ScrollView::startInertiaScroll(redirected, initialVelocity);
}

Vec2 ListView::getOutOfBoundaryAmount(const Vec2& addition) {
    if (!_magneticAllowedOutOfBoundary || _items.empty() || _magneticType == MagneticType::NONE ||
        _magneticType == MagneticType::BOTH_END) {
        return ScrollView::getOutOfBoundaryAmount(addition);
    }
    // Only the amount for the current position, with no addition, may come from the cache.
    if (addition.x == 0.0f && addition.y == 0.0f && !_outOfBoundaryAmountDirty) {
        return _outOfBoundaryAmount;
    }
    // The boundaries widen so that the first and last items can reach the anchor.
    const Size view = _contentSize;
    const Size firstSize = _items.front()->getContentSize();
    const Size lastSize = _items.back()->getContentSize();
    Vec2 first;
    Vec2 last;
    // CENTER widens both ends: a first item 40 high in a view 300 high may move (300 - 40) / 2 =
    // 130 below the top. RIGHT and BOTTOM widen only for the first item, LEFT and TOP only for the
    // last, because the opposite end item already reaches its anchor.
    switch (_magneticType) {
    case MagneticType::CENTER:
        first = Vec2((view.width - firstSize.width) / 2.0f, (view.height - firstSize.height) / 2.0f);
        last = Vec2((view.width - lastSize.width) / 2.0f, (view.height - lastSize.height) / 2.0f);
        break;
    case MagneticType::RIGHT:
    case MagneticType::BOTTOM: first = Vec2(view.width - firstSize.width, view.height - firstSize.height); break;
    case MagneticType::LEFT:
    case MagneticType::TOP: last = Vec2(view.width - lastSize.width, view.height - lastSize.height); break;
    default: break;
    }
    return outOfBoundaryWithin(addition, _leftBoundary + first.x, _rightBoundary - last.x, _topBoundary - first.y,
                               _bottomBoundary + last.y);
}

// --- Selection ---------------------------------------------------------------------------------------------

void ListView::passTouchToParent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::passTouchToParent(event, sender, touch);
    if (event == TouchEventType::MOVED || !_touchEnabled) {
        return;
    }
    Widget* current = sender;
    // Climbs from the touched widget to the ancestor directly inside the inner container, so a
    // touch on a button within an item selects that item. If the climb finds none, the selection
    // stays as it was.
    while (current != nullptr) {
        if (current->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(current);
            break;
        }
        current = dynamic_cast<Widget*>(current->getParent());
    }
    if (!sender->isHighlighted()) {
        return;
    }
    // The callback may drop the last outside reference to this list, so it is held until the call
    // is over.
    retain();
    if (_eventCallback) {
        // BEGAN reports the start; whatever other event gets past the MOVED check reports the end.
        _eventCallback(this, event == TouchEventType::BEGAN ? static_cast<int>(EventType::ON_SELECTED_ITEM_START)
                                                            : static_cast<int>(EventType::ON_SELECTED_ITEM_END));
    }
    release();
}

// --- Cloning -------------------------------------------------------------------------------------------------

Widget* ListView::newCloneInstance() { return ListView::create(); }

void ListView::copyOwnProperties(Widget* model) {
    auto* view = dynamic_cast<ListView*>(model);
    if (view == nullptr) {
        return;
    }
    ScrollView::copyOwnProperties(model);
    // The setters are used rather than plain assignment so that a changed value also requests a
    // layout.
    setItemMargin(view->_itemsMargin);
    setGravity(view->_gravity);
}

void ListView::copyChildWidgets(Widget* model) {
    auto* view = dynamic_cast<ListView*>(model);
    if (view == nullptr) {
        return;
    }
    for (Widget* item : view->_items) {
        Widget* copy = item->clone();
        // An item that yields no copy is skipped, so the copies after it take lower indices than
        // in the model.
        if (copy == nullptr) {
            continue;
        }
        applyItemLayoutParameter(copy);
        addChild(copy);
        requestLayout();
    }
}

}  // namespace ax::ui
