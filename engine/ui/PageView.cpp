/*
 * Keeps a list of view-sized pages at rest on one centred page. The list view does layout and
 * movement; the overrides here refresh _currentPageIndex from the item nearest the centre after a
 * move or a pending layout. endDrag makes the decision: a slow release snaps to the nearest page,
 * a fast one scrolls to the neighbour of _currentPageIndex.
 */
#include "ui/PageView.h"

#include <algorithm>

#include "base/Autoreleased.h"

namespace ax::ui {

PageView::PageView() = default;

PageView::~PageView() = default;

PageView* PageView::create() {
    auto* view = new PageView();
    return detail::autoreleaseIf(view, view->init());
}

std::string PageView::description() const { return "PageView"; }

bool PageView::init() {
    if (!ListView::init()) {
        return false;
    }
    setDirection(Direction::HORIZONTAL);
    setMagneticType(MagneticType::CENTER);
    setScrollBarEnabled(false);
    return true;
}

void PageView::addPage(Widget* page) { addItem(page); }

int64_t PageView::centreIndex() { return getIndex(findCenterItem()); }

int64_t PageView::getCurrentPageIndex() {
    if (_innerContainerDoLayoutDirty) {
        _currentPageIndex = centreIndex();
    }
    return _currentPageIndex;
}

void PageView::setCurrentPageIndex(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(_items.size())) {
        return;
    }
    if (_innerContainerDoLayoutDirty) {
        layoutNow();
    }
    scrollToItem(index, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}

void PageView::runLayout() {
    // Read before the base layout runs, which may lower the flag.
    const bool dirty = _innerContainerDoLayoutDirty;
    ListView::runLayout();
    // Freshly laid-out pages have a centre page even before anything moves.
    if (dirty) {
        _currentPageIndex = centreIndex();
    }
}

void PageView::applyItemLayoutParameter(Widget* item) {
    // The page takes the view's size before the list places it.
    item->setContentSize(_contentSize);
    ListView::applyItemLayoutParameter(item);
}

void PageView::moveInnerContainer(const Vec2& delta, bool canStartBounceBack) {
    ListView::moveInnerContainer(delta, canStartBounceBack);
    _currentPageIndex = centreIndex();
}

void PageView::onItemsChanged() { ListView::onItemsChanged(); }

void PageView::onSizeChanged() { ListView::onSizeChanged(); }

void PageView::beginDrag(Touch* touch) {
    ListView::beginDrag(touch);
    // On the first press alone the index is taken from the centre page, so that a fling has a page
    // to count from even if nothing has moved yet.
    if (!_firstPressSeen) {
        _currentPageIndex = centreIndex();
        _firstPressSeen = true;
    }
}

void PageView::endDrag(Touch* touch) {
    ScrollView::endDrag(touch);
    if (_items.empty()) {
        return;
    }
    const Vec2 velocity = restrictToDirection(touchMoveVelocity());
    if (velocity.length() < kFlingSpeed) {
        startMagneticSnap();
        return;
    }
    Widget* current = getItem(_currentPageIndex);
    if (current == nullptr) {
        startMagneticSnap();
        return;
    }
    // The vector from the container's position to where the current page rests. If that is -300
    // and the container was dragged to -350, it is +50: a velocity of +600 points back and snaps,
    // -600 points away and turns.
    const Vec2 toRest =
        restrictToDirection(destinationFor(current, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f)) - _innerContainer->getPosition());
    // A fling back towards the current page's resting place snaps instead of turning.
    if (toRest.x * velocity.x > 0.0f || toRest.y * velocity.y > 0.0f) {
        startMagneticSnap();
        return;
    }
    // Leftward or upward motion leads to the next page: at x = -800 page 2 turns to page 3. The
    // clamp below makes a fling past the last page scroll to that page again.
    int64_t index = velocity.y > 0.0f || velocity.x < 0.0f ? _currentPageIndex + 1 : _currentPageIndex - 1;
    index = std::clamp<int64_t>(index, 0, static_cast<int64_t>(_items.size()) - 1);
    _currentPageIndex = index;
    // The destination is computed from item positions, so a pending layout is done first.
    if (_innerContainerDoLayoutDirty) {
        layoutNow();
    }
    scrollToItem(index, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), _itemScrollTime);
}

Widget* PageView::newCloneInstance() { return PageView::create(); }

void PageView::copyOwnProperties(Widget* model) {
    auto* view = dynamic_cast<PageView*>(model);
    if (view == nullptr) {
        return;
    }
    ListView::copyOwnProperties(model);
    _currentPageIndex = view->_currentPageIndex;
    _autoScrollEndToleranceValue = view->_autoScrollEndToleranceValue;
    _firstPressSeen = view->_firstPressSeen;
}

}  // namespace ax::ui
