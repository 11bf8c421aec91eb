// ax::ui::PageView: a horizontal list view whose items are pages the size of the view. It always
// comes to rest with one page centred and turns exactly one page on a fling of at least 500
// points a second.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/ListView.h"

namespace ax::ui {

class PageView : public ListView {
public:
    // A release at least this fast (points a second) turns the page.
    static constexpr float kFlingSpeed = 500.0f;
    static constexpr float kPageAutoScrollEndTolerance = 0.001f;

    static PageView* create();
    ~PageView() override;

    std::string description() const override;
    bool init() override;

    void addPage(Widget* page);
    // Recomputed from the centre page first while the pages await layout; -1 without pages.
    int64_t getCurrentPageIndex();
    // Lays the pages out when needed, then scrolls the page's centre to the view's centre.
    void setCurrentPageIndex(int64_t index);

    void runLayout() override;

protected:
    PageView();

    void moveInnerContainer(const Vec2& delta, bool canStartBounceBack) override;
    void onItemsChanged() override;
    void onSizeChanged() override;
    void beginDrag(Touch* touch) override;
    void endDrag(Touch* touch) override;
    float autoScrollEndTolerance() const override { return _autoScrollEndToleranceValue; }
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void applyItemLayoutParameter(Widget* item) override;

    int64_t centreIndex();

    int64_t _currentPageIndex = -1;
    float _autoScrollEndToleranceValue = kPageAutoScrollEndTolerance;
    bool _firstPressSeen = false;
};

}  // namespace ax::ui
