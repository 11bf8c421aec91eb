// ax::ui::ListView: a scroll view whose child widgets are items in one line, top to bottom or
// left to right, with gravity across the line, a margin between items and paddings at the ends.
// It keeps its own ordered, retained item list, sizes the inner container from the items, can
// scroll an item to a place in the view, snaps items to a magnetic anchor when a drag or fling
// ends, and reports which item a touch selected (event codes 0 selection started, 1 ended).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/ScrollView.h"

namespace ax::ui {

class ListView : public ScrollView {
public:
    enum class Gravity : int32_t { LEFT = 0, RIGHT = 1, CENTER_HORIZONTAL = 2, TOP = 3, BOTTOM = 4, CENTER_VERTICAL = 5 };
    enum class MagneticType : int32_t { NONE = 0, CENTER = 1, BOTH_END = 2, LEFT = 3, RIGHT = 4, TOP = 5, BOTTOM = 6 };
    enum class EventType : int32_t { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };

    static ListView* create();
    ~ListView() override;

    std::string description() const override;
    bool init() override;

    // --- Items -------------------------------------------------------------------------------------
    void addItem(Widget* item);
    // Nothing for an index out of range.
    void removeItem(int64_t index);
    void removeAllItems();
    // Null out of range.
    Widget* getItem(int64_t index) const;
    const std::vector<Widget*>& getItems() const { return _items; }
    // -1 for null or an item the list does not hold.
    int64_t getIndex(Widget* item) const;
    int64_t getCurSelectedIndex() const { return _curSelectedIndex; }

    void addChild(Node* child) override;
    void addChild(Node* child, int32_t localZOrder) override;
    void addChild(Node* child, int32_t localZOrder, int32_t tag) override;
    void addChild(Node* child, int32_t localZOrder, std::string_view name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // --- Layout options ----------------------------------------------------------------------------
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemMargin(float margin);
    float getItemMargin() const { return _itemsMargin; }
    void setPadding(float left, float top, float right, float bottom);
    void setLeftPadding(float padding);
    void setTopPadding(float padding);
    void setRightPadding(float padding);
    void setBottomPadding(float padding);
    float getLeftPadding() const { return _leftPadding; }
    float getTopPadding() const { return _topPadding; }
    float getRightPadding() const { return _rightPadding; }
    float getBottomPadding() const { return _bottomPadding; }
    // Stores the type and snaps at once.
    void setMagneticType(MagneticType type);
    MagneticType getMagneticType() const { return _magneticType; }
    void setMagneticAllowedOutOfBoundary(bool allowed);
    bool getMagneticAllowedOutOfBoundary() const { return _magneticAllowedOutOfBoundary; }
    void setDirection(Direction direction) override;

    // --- Scrolling to items ------------------------------------------------------------------------
    void scrollToItem(int64_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(int64_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, float time);
    // The item closest to the centre of the visible area; null without items.
    Widget* findCenterItem();
    Widget* findClosestItem(const Vec2& position, const Vec2& anchor);
    // Where an item's anchor point lies in the inner container.
    static Vec2 itemPosition(Widget* item, const Vec2& anchor);

    void jumpToBottom() override;
    void jumpToTop() override;
    void jumpToLeft() override;
    void jumpToRight() override;
    void jumpToTopLeft() override;
    void jumpToTopRight() override;
    void jumpToBottomLeft() override;
    void jumpToBottomRight() override;
    void jumpToPercentVertical(float percent) override;
    void jumpToPercentHorizontal(float percent) override;
    void jumpToPercentBoth(const Vec2& percent) override;

    void requestLayout() override;
    void runLayout() override;
    bool isItemsLayoutDirty() const { return _innerContainerDoLayoutDirty; }
    Vec2 getOutOfBoundaryAmount(const Vec2& addition) override;
    void passTouchToParent(TouchEventType event, Widget* sender, Touch* touch) override;

protected:
    ListView();

    virtual void onItemsChanged();
    virtual void applyItemLayoutParameter(Widget* item);

    void onSizeChanged() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void copyChildWidgets(Widget* model) override;
    void startInertiaScroll(const Vec2& delta, const Vec2& initialVelocity) override;
    void endDrag(Touch* touch) override;
    // A child that leaves the inner container is no longer an item.
    void innerChildLeaving(Node* child) override;

    void resizeInnerContainer();
    void startMagneticSnap();
    // The inner-container position that puts the item's anchor point on the view's point at
    // the ratio.
    Vec2 destinationFor(Widget* item, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) const;
    static Vec2 anchorOf(MagneticType type);
    void dropItem(Widget* widget);

    std::vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    MagneticType _magneticType = MagneticType::NONE;
    bool _magneticAllowedOutOfBoundary = true;
    float _itemsMargin = 0.0f;
    float _leftPadding = 0.0f;
    float _topPadding = 0.0f;
    float _rightPadding = 0.0f;
    float _bottomPadding = 0.0f;
    int64_t _curSelectedIndex = -1;
    bool _innerContainerDoLayoutDirty = true;
};

}  // namespace ax::ui
