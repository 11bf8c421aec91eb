// List and page views: the inner size from items, margins and paddings, gravity codes, items
// against plain children, the selection index as items are removed, selection events of a tap
// and of a drag, magnetic snapping and its widened boundaries, jumps right after adding items;
// pages resized to the view, snapping back below 500 points a second and turning at 500,
// flings back and past the last page, and setting the page right after adding pages.
#include <string>
#include <vector>

#include "base/Node.h"
#include "engine/ui/UiScene.h"
#include "platform/Device.h"
#include "ui/Button.h"
#include "ui/LayoutComponent.h"
#include "ui/LayoutParameter.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/UIClock.h"

namespace ax::ui::testing {
namespace listviewtest {

class ListViewTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        uiclock::setClock([this] { return now; });
    }
    void TearDown() override {
        uiclock::setClock(nullptr);
        UiScene::TearDown();
    }

    // A vertical 200 × 100 list at (100, 50).
    ListView* placedList() {
        ListView* list = ListView::create();
        list->setContentSize(Size(200, 100));
        list->setPosition(Vec2(100, 50));
        list->setEventCallback([this](Object*, int code) { events.push_back(code); });
        scene->addChild(list);
        return list;
    }

    int64_t now = 5000000;
    std::vector<int> events;
};

TEST_F(ListViewTest, TheInnerHeightSumsItemsMarginsAndPaddings) {
    ListView* list = placedList();
    list->setItemMargin(5);
    list->setTopPadding(10);
    list->setBottomPadding(10);
    std::vector<Widget*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(sizedWidget(Size(50, 40)));
        list->addItem(items.back());
    }
    frame();
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 2 * 5 + 20 + 120));
    struct Case {
        int index;
        Margin margin;
        float top;  // the item's top edge in the inner container
    };
    const Case cases[] = {{0, Margin(0, 10, 0, 0), 140}, {1, Margin(0, 5, 0, 0), 95}, {2, Margin(0, 5, 0, 10), 50}};
    for (const Case& c : cases) {
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(items[c.index]->getLayoutParameter());
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getMargin(), c.margin) << c.index;
        EXPECT_FLOAT_EQ(items[c.index]->getTopBoundary(), c.top) << c.index;
    }
    // A short list keeps the view's height.
    list->removeItem(2);
    list->removeItem(1);
    frame();
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 100));
}

TEST_F(ListViewTest, GravityMapsToLinearGravity) {
    using G = ListView::Gravity;
    using L = LinearLayoutParameter::LinearGravity;
    struct Case {
        ScrollView::Direction direction;
        G gravity;
        L linear;
    };
    const Case cases[] = {
        {ScrollView::Direction::VERTICAL, G::LEFT, L::LEFT},
        {ScrollView::Direction::VERTICAL, G::RIGHT, L::RIGHT},
        {ScrollView::Direction::VERTICAL, G::CENTER_HORIZONTAL, L::CENTER_HORIZONTAL},
        {ScrollView::Direction::HORIZONTAL, G::TOP, L::TOP},
        {ScrollView::Direction::HORIZONTAL, G::BOTTOM, L::BOTTOM},
        {ScrollView::Direction::HORIZONTAL, G::CENTER_VERTICAL, L::CENTER_VERTICAL},
        // A gravity of the other direction leaves the code alone.
        {ScrollView::Direction::VERTICAL, G::TOP, L::NONE},
    };
    for (const Case& c : cases) {
        ListView* list = placedList();
        list->setDirection(c.direction);
        list->setGravity(c.gravity);
        Widget* item = sizedWidget(Size(20, 20));
        list->addItem(item);
        frame();
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getGravity(), c.linear) << static_cast<int>(c.gravity);
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, PlainNodesAreChildrenButNotItems) {
    ListView* list = placedList();
    list->addItem(sizedWidget(Size(20, 20)));
    list->addChild(Node::create());
    EXPECT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getChildrenCount(), 2u);
    EXPECT_EQ(list->getItem(1), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getIndex(nullptr), -1);
    EXPECT_EQ(list->getIndex(sizedWidget(Size(1, 1))), -1);
    list->removeItem(7);  // out of range: nothing
    EXPECT_EQ(list->getItems().size(), 1u);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getChildrenCount(), 0u);
}

TEST_F(ListViewTest, ATapOnAnItemSelectsItAndADragDoesNot) {
    ListView* list = placedList();
    for (int i = 0; i < 5; ++i) {
        Button* button = Button::create();
        button->setIgnoreSize(false);
        button->setContentSize(Size(200, 40));
        list->addItem(button);
    }
    frame();
    events.clear();
    // The top shown: item 0 at view y 60 to 100, item 1 at 20 to 60 (world y + 50).
    press(200, 90);
    lift(200, 90);
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
    EXPECT_EQ(events, (std::vector<int>{0, 1}));
    events.clear();
    press(200, 140);
    now += 10;
    move(200, 170);
    now += 700;
    lift(200, 170);
    EXPECT_EQ(list->getCurSelectedIndex(), 0);
    EXPECT_EQ(events.front(), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), 1), 0) << "no selection ended after a drag";
}

TEST_F(ListViewTest, RemovingItemsMovesTheSelection) {
    struct Case {
        int removed;
        int64_t selection;
    };
    const Case cases[] = {{0, 1}, {2, -1}, {3, 2}};
    for (const Case& c : cases) {
        ListView* list = placedList();
        for (int i = 0; i < 5; ++i) {
            Button* button = Button::create();
            button->setIgnoreSize(false);
            button->setContentSize(Size(200, 20));
            list->addItem(button);
        }
        frame();
        // Item 2 lies at view y 40 to 60.
        press(200, 100);
        lift(200, 100);
        ASSERT_EQ(list->getCurSelectedIndex(), 2);
        list->removeItem(c.removed);
        EXPECT_EQ(list->getCurSelectedIndex(), c.selection) << c.removed;
        list->removeFromParent();
    }
}

// However a child leaves (its own removeFromParent, the inner container's removals), it is no
// longer an item: the layout counts only what is still there.
TEST_F(ListViewTest, AChildThatLeavesByItselfIsNoLongerAnItem) {
    using Leave = void (*)(ListView*, Widget*);
    const Leave leaves[] = {
        [](ListView*, Widget* item) { item->removeFromParent(); },
        [](ListView*, Widget* item) { item->removeFromParentAndCleanup(false); },
        [](ListView* list, Widget* item) { list->getInnerContainer()->removeChild(item); },
        [](ListView* list, Widget*) { list->getInnerContainer()->removeAllChildren(); },
    };
    for (size_t way = 0; way < std::size(leaves); ++way) {
        ListView* list = placedList();
        std::vector<Widget*> items;
        for (int i = 0; i < 4; ++i) {
            items.push_back(sizedWidget(Size(50, 40)));
            list->addItem(items.back());
        }
        frame();
        ASSERT_EQ(list->getInnerContainerSize(), Size(200, 160));
        Widget* leaving = items[0];
        leaving->retain();
        leaves[way](list, leaving);
        const bool all = way == 3;
        EXPECT_EQ(list->getItems().size(), all ? 0u : 3u) << way;
        EXPECT_EQ(list->getIndex(leaving), -1) << way;
        frame();
        EXPECT_EQ(list->getInnerContainerSize(), all ? Size(200, 100) : Size(200, 120)) << way;
        if (!all) {
            EXPECT_FLOAT_EQ(items[1]->getTopBoundary(), 120) << way << ": the first item now";
        }
        leaving->release();
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, JumpToBottomRightAfterAddingSeesTheNewContent) {
    ListView* list = placedList();
    for (int i = 0; i < 10; ++i) {
        list->addItem(sizedWidget(Size(200, 30)));
    }
    list->jumpToBottom();
    EXPECT_EQ(list->getInnerContainerSize().height, 300.0f);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0.0f);
}

TEST_F(ListViewTest, MagneticCentreSnapsTheNearestItemToTheCentre) {
    ListView* list = placedList();
    for (int i = 0; i < 10; ++i) {
        list->addItem(sizedWidget(Size(200, 30)));
    }
    frame();
    list->jumpToTop();
    list->setMagneticType(ListView::MagneticType::CENTER);
    // Item 1 is centred at view y 100 - 45 = 55 and item 1 is the closest to 50: it scrolls 5 up.
    ASSERT_TRUE(list->isAutoScrolling());
    list->update(1.0f);
    EXPECT_EQ(list->findCenterItem(), list->getItem(1));
    EXPECT_FLOAT_EQ(ListView::itemPosition(list->getItem(1), Vec2(0.5f, 0.5f)).y + list->getInnerContainerPosition().y,
                    50.0f);
    // The first item can reach the centre: the boundaries widen by half the free space.
    list->scrollToItem(0, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), 1.0f);
    list->update(1.0f);
    EXPECT_FLOAT_EQ(ListView::itemPosition(list->getItem(0), Vec2(0.5f, 0.5f)).y + list->getInnerContainerPosition().y,
                    50.0f);
    EXPECT_EQ(list->getOutOfBoundaryAmount(Vec2::ZERO), Vec2::ZERO);
}

TEST_F(ListViewTest, WithoutAMagneticTypeAReleaseLeavesTheContentWhereItIs) {
    ListView* list = placedList();
    for (int i = 0; i < 10; ++i) {
        list->addItem(sizedWidget(Size(200, 30)));
    }
    frame();
    list->jumpToTop();
    press(200, 100);
    now += 10;
    move(200, 112);
    now += 700;
    lift(200, 112);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -200.0f + 12.0f);
}

TEST_F(ListViewTest, AClonedListHasTheItemsInOrder) {
    ListView* list = placedList();
    list->setItemMargin(4);
    for (int i = 0; i < 3; ++i) {
        Widget* item = sizedWidget(Size(20, 20 + 10 * i));
        item->setName("item " + std::to_string(i));
        list->addItem(item);
    }
    auto* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getItems().size(), 3u);
    EXPECT_EQ(copy->getItem(2)->getName(), "item 2");
    EXPECT_FLOAT_EQ(copy->getItemMargin(), 4.0f);
    EXPECT_EQ(copy->description(), "ListView");
}

// --- Page view ---------------------------------------------------------------------------------------

class PageViewTest : public ListViewTest {
protected:
    // A 200 × 100 page view at (100, 50) with four pages.
    PageView* placedPages() {
        PageView* pages = PageView::create();
        pages->setContentSize(Size(200, 100));
        pages->setPosition(Vec2(100, 50));
        for (int i = 0; i < 4; ++i) {
            pages->addPage(sizedWidget(Size(30, 30)));
        }
        scene->addChild(pages);
        frame();
        return pages;
    }

    // A drag from x 260 to the left by `distance` points in 10 ms steps of `step`, then a lift
    // `pause` ms after the last move.
    void dragLeft(float distance, float step, int64_t pause) {
        float x = 260;
        press(x, 100);
        for (float moved = 0; moved < distance; moved += step) {
            now += 10;
            x -= step;
            move(x, 100);
        }
        now += pause;
        lift(x, 100);
    }

    void settle(PageView* pages) {
        for (int i = 0; i < 200 && pages->isAutoScrolling(); ++i) {
            pages->update(0.02f);
        }
    }
};

TEST_F(PageViewTest, PagesTakeTheViewsSize) {
    PageView* pages = placedPages();
    for (Widget* page : pages->getItems()) {
        EXPECT_EQ(page->getContentSize(), Size(200, 100));
    }
    EXPECT_EQ(pages->getInnerContainerSize(), Size(800, 100));
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(pages->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(pages->getVerticalScrollBar(), nullptr);
}

TEST_F(PageViewTest, AReleaseBelowFiveHundredPointsASecondSnapsBack) {
    struct Case {
        float step;     // points per 10 ms step
        int64_t page;  // after settling
    };
    // 80 points (40 % of a page): 4.99 points per 10 ms is 499 points a second, 5 is 500.
    const Case cases[] = {{4.99f, 0}, {5.0f, 1}};
    for (const Case& c : cases) {
        PageView* pages = placedPages();
        // The lift's own sample is still: 16 moves and the lift span 170 ms.
        const float distance = 16.0f * c.step;
        dragLeft(distance, c.step, 0);
        settle(pages);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page) << c.step;
        EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -200.0f * static_cast<float>(c.page)) << c.step;
        pages->removeFromParent();
    }
}

TEST_F(PageViewTest, FlingingPastTheLastPageStaysOnIt) {
    PageView* pages = placedPages();
    pages->setCurrentPageIndex(3);
    settle(pages);
    ASSERT_EQ(pages->getCurrentPageIndex(), 3);
    dragLeft(40, 10, 0);
    settle(pages);
    EXPECT_EQ(pages->getCurrentPageIndex(), 3);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -600.0f);
}

TEST_F(PageViewTest, AFlingBackTowardsTheRestingPlaceSnaps) {
    PageView* pages = placedPages();
    pages->setCurrentPageIndex(1);
    settle(pages);
    // Drag left by 60, then fling right quickly: back towards page 1's resting place.
    press(300, 100);
    now += 100;
    move(240, 100);
    for (int i = 0; i < 3; ++i) {
        now += 10;
        move(250.0f + 10.0f * static_cast<float>(i), 100);
    }
    lift(260, 100);
    settle(pages);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, SettingThePageRightAfterAddingLaysOutThenScrolls) {
    PageView* pages = PageView::create();
    pages->setContentSize(Size(200, 100));
    scene->addChild(pages);
    for (int i = 0; i < 3; ++i) {
        pages->addPage(sizedWidget(Size(10, 10)));
    }
    pages->setCurrentPageIndex(2);
    EXPECT_TRUE(pages->isAutoScrolling());
    EXPECT_EQ(pages->getItem(2)->getContentSize(), Size(200, 100));
    settle(pages);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    pages->setCurrentPageIndex(9);  // out of range: nothing
    EXPECT_FALSE(pages->isAutoScrolling());
}

TEST_F(PageViewTest, ALayoutComponentResizeReachesThePages) {
    Widget* holder = sizedWidget(Size(300, 120));
    scene->addChild(holder);
    PageView* pages = PageView::create();
    for (int i = 0; i < 2; ++i) {
        pages->addPage(sizedWidget(Size(10, 10)));
    }
    holder->addChild(pages);
    LayoutComponent* component = LayoutComponent::getOrCreate(pages);
    component->setPercentWidthEnabled(true);
    component->setPercentHeightEnabled(true);
    component->setPercentContentSize(1.0f, 1.0f);
    component->applyLayout();
    EXPECT_EQ(pages->getContentSize(), Size(300, 120));
    EXPECT_EQ(pages->getItem(1)->getContentSize(), Size(300, 120));
}

}  // namespace listviewtest
}  // namespace ax::ui::testing
