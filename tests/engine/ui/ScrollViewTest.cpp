// Scroll views and their bars: inertia after a flick (sampled on a test clock), the bounce
// back with its quintic ease, clamping without bounce, the scroll events of drags, the
// destinations of the scroll-to and jump-to operations, a child's drag threshold, and the
// bar's length, place and fade.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/UiScene.h"
#include "platform/Device.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/ScrollViewBar.h"
#include "ui/UIClock.h"

namespace ax::ui::testing {
namespace scrollviewtest {

// Opens the protected auto-scroll state for the tests.
class ProbeScrollView : public ScrollView {
public:
    // The view is made in two steps and put in the autorelease pool, so the caller does not own
    // it. It has to be added to a parent before the pool is next emptied, as placed() does before
    // it runs a frame.
    static ProbeScrollView* make() {
        auto* view = new ProbeScrollView();
        view->init();
        view->autorelease();
        return view;
    }
    // Seconds the running auto-scroll takes in all, not what is left of it.
    float totalTime() const { return _autoScrollTotalTime; }
    // The whole way of the running auto-scroll, counted from the position where it started.
    Vec2 targetDelta() const { return _autoScrollTargetDelta; }
};

// Time reaches the views in two ways. Touch samples are stamped from uiclock, which returns the
// fixture's now and moves only when a test adds to it; auto-scrolls and bar fades advance by the
// seconds passed to update(). Scroll events are collected as plain numbers in events.
class ScrollViewTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // The clock captures this fixture, so TearDown() must remove it again before the fixture
        // goes away. The value is in milliseconds.
        uiclock::setClock([this] { return now; });
    }
    void TearDown() override {
        uiclock::setClock(nullptr);
        UiScene::TearDown();
    }

    // A 200 × 200 view at (100, 50) over 200 × 1000 content, top shown.
    ProbeScrollView* placed(ScrollView::Direction direction = ScrollView::Direction::VERTICAL) {
        ProbeScrollView* view = ProbeScrollView::make();
        view->setDirection(direction);
        view->setContentSize(Size(200, 200));
        // A vertical view gets 200 × 1000 content and a horizontal one 1000 × 200. The two other
        // directions get 1000 × 1000.
        view->setInnerContainerSize(Size(direction == ScrollView::Direction::VERTICAL ? 200 : 1000,
                                         direction == ScrollView::Direction::HORIZONTAL ? 200 : 1000));
        view->setPosition(Vec2(100, 50));
        // The callback is set after the sizes, so events raised by the sizing are not recorded.
        // Those from the first frame may be, which is why many tests clear the list before they
        // act.
        view->setScrollEventCallback([this](Object*, ScrollView::EventType event) {
            events.push_back(static_cast<int>(event));
        });
        scene->addChild(view);
        frame();
        return view;
    }

    // A drag from (200, y0) by `step` points `count` times, each `millis` apart, then a lift.
    void flick(float y0, float step, int count, int64_t millis) {
        press(200, y0);
        float y = y0;
        for (int i = 0; i < count; ++i) {
            // The clock moves before the touch does, so each move counts as a step that took that
            // many milliseconds.
            now += millis;
            y += step;
            move(200, y);
        }
        // The lift comes one interval after the last move and at the same place. It adds a sample
        // with time but no distance, so a flick of three moves gives four samples.
        now += millis;
        lift(200, y);
    }

    int64_t now = 1000000;
    std::vector<int> events;
};

TEST_F(ScrollViewTest, AFastFlickScrollsOnWithInertia) {
    ProbeScrollView* view = placed();
    // Three moves of 10 points 10 ms apart and a still lift 10 ms later: 30 points in 40 ms.
    flick(100, 10, 3, 10);
    ASSERT_TRUE(view->isAutoScrolling());
    // The speed is 30 / 0.04 = 750 points a second. The scroll then takes the fourth root of 750 /
    // 5, about 3.5 seconds, and aims 0.7 × 750 = 525 points further.
    const float speed = 30.0f / 0.04f;
    EXPECT_NEAR(view->totalTime(), std::sqrt(std::sqrt(speed / 5.0f)), 1e-4);
    EXPECT_NEAR(view->targetDelta().y, 0.7f * speed, 1e-2);
    EXPECT_FLOAT_EQ(view->targetDelta().x, 0.0f);
}

TEST_F(ScrollViewTest, NoInertiaWhenTheSamplesSpanHalfASecondOrMore) {
    struct Case {
        int64_t millis;
        bool inertia;
    };
    // Three moves and the lift: four samples.
    const Case cases[] = {{124, true}, {125, false}, {300, false}};
    // The four samples together span 4 × 124 = 496 ms in the first case, just below the half
    // second, and 4 × 125 = 500 ms in the second, which is already too long.
    for (const Case& c : cases) {
        ProbeScrollView* view = placed();
        flick(100, 10, 3, c.millis);
        EXPECT_EQ(view->isAutoScrolling(), c.inertia) << c.millis << " ms";
        // Each round places its view at the same spot, so the old one must go or it would lie
        // under the next touches.
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, OnlyTheLastFiveSamplesCount) {
    ProbeScrollView* view = placed();
    // A slow start (200 ms a step) followed by five quick steps: the slow ones are forgotten.
    press(200, 60);
    float y = 60;
    // Were these steps counted, the samples would span 600 + 50 ms, more than half a second, and
    // there would be no inertia at all.
    for (int i = 0; i < 3; ++i) {
        now += 200;
        move(200, y += 2);
    }
    for (int i = 0; i < 5; ++i) {
        now += 10;
        move(200, y += 10);
    }
    lift(200, y);
    // 40 points in 40 ms are 1000 points a second, and 0.7 of that gives the 700 points expected
    // below.
    ASSERT_TRUE(view->isAutoScrolling());
    // The lift's sample (0 points, 0 ms) pushes the oldest quick step out: 40 points in 40 ms.
    EXPECT_NEAR(view->targetDelta().y, 0.7f * 1000.0f, 0.1f);
}

TEST_F(ScrollViewTest, BounceBackTakesOneSecondWithTheQuinticEase) {
    ProbeScrollView* view = placed();
    view->setBounceEnabled(true);
    // 10 % above the top: the content's top edge is 80 points below the view's top.
    view->jumpToPercentVertical(-10.0f);
    ASSERT_TRUE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(view->totalTime(), 1.0f);
    // The content has 800 points to scroll, so 10 % beyond the top puts it at -880, and the way
    // back to -800 is 80 points.
    const float start = view->getInnerContainerPosition().y;
    const float target = view->targetDelta().y;
    EXPECT_FLOAT_EQ(start + target, -800.0f);
    struct Step {
        float dt;
        float progress;
    };
    // The progress is 1 - (1 - t)^5. After a quarter of a second it is 1 - 0.75^5, about 0.763, so
    // 61 of the 80 points are already covered.
    const Step steps[] = {{0.25f, 1.0f - std::pow(0.75f, 5.0f)}, {0.25f, 1.0f - std::pow(0.5f, 5.0f)},
                          {0.25f, 1.0f - std::pow(0.25f, 5.0f)}};
    for (const Step& step : steps) {
        view->update(step.dt);
        EXPECT_NEAR(view->getInnerContainerPosition().y, start + target * step.progress, 1e-3);
    }
    events.clear();
    view->update(0.25f);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -800.0f);
    // The end of the auto-scroll (12) is reported before the container's last move (9), so a
    // handler of the first event still sees the position before that move.
    EXPECT_EQ(events, (std::vector<int>{12, 9}));
}

TEST_F(ScrollViewTest, WithoutBounceAnInertiaScrollStopsAtTheEdgeInOneFrame) {
    ProbeScrollView* view = placed();
    // The top is shown, so a fast upward flick runs the content towards its bottom end.
    flick(60, 40, 4, 10);
    // The flick covers 160 points in 50 ms, 3200 points a second, and so aims 2240 points on. At
    // most 800 are left to the bottom, so the edge must cut it short.
    ASSERT_TRUE(view->isAutoScrolling());
    events.clear();
    int frames = 0;
    // The limit on the frames keeps the test from hanging if the scroll does not stop; the
    // position check below would then fail.
    while (view->isAutoScrolling() && frames < 1000) {
        view->update(0.016f);
        ++frames;
    }
    // A position of 0 shows the bottom of the content, as -800 shows its top.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);
    EXPECT_EQ(events.back(), 9);
    EXPECT_EQ(events[events.size() - 2], 12);
}

TEST_F(ScrollViewTest, DraggingBeyondAnEdgeWithBounceMovesAtHalfSpeedAndSendsBounceEvents) {
    ProbeScrollView* view = placed();
    view->setBounceEnabled(true);
    // The top is shown; dragging down pulls the content beyond its top edge.
    press(200, 200);
    now += 10;
    move(200, 180);  // first step: not yet out, moves fully
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -800.0f - 20.0f);
    now += 10;
    move(200, 160);  // now out of bounds: half speed
    // The second step of 20 points moves the content by 10 only, since it was already beyond the
    // edge when the step began.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -800.0f - 30.0f);
    // 5 is the bounce event for the top edge. The test asks only that it was sent, not how often.
    EXPECT_NE(std::find(events.begin(), events.end(), 5), events.end());
    now += 600;  // a pause: no inertia, only the bounce back
    lift(200, 160);
    ASSERT_TRUE(view->isAutoScrolling());
    // One second is the fixed duration of the bounce back. The samples span 10 + 10 + 600 ms, too
    // long for an inertia scroll, whose duration would depend on the speed.
    EXPECT_FLOAT_EQ(view->totalTime(), 1.0f);
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewCannotScroll) {
    ProbeScrollView* view = placed();
    view->setInnerContainerSize(Size(100, 100));
    // Content smaller than the view is enlarged to the view's size, which leaves no way to scroll.
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200));
    view->jumpToTop();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2::ZERO);
    events.clear();
    press(200, 100);
    now += 10;
    move(200, 140);
    now += 10;
    lift(200, 140);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2::ZERO);
    // Neither scrolling (4) nor its beginning (10) may be reported for a drag that cannot move
    // anything; other events are not ruled out here.
    for (int event : events) {
        EXPECT_NE(event, 4);
        EXPECT_NE(event, 10);
    }
}

TEST_F(ScrollViewTest, ADragSendsBeganScrollingAndEnded) {
    placed();
    events.clear();
    press(200, 100);
    now += 10;
    move(200, 110);
    now += 10;
    move(200, 120);
    // The pause brings the samples to 720 ms, so the lift starts no inertia and its events do not
    // mix with those of the drag.
    now += 700;
    lift(200, 120);
    // The first move sends moved (9), began (10) and scrolling (4), the second only moved and
    // scrolling, and the lift sends ended (11). The press itself sends nothing.
    EXPECT_EQ(events, (std::vector<int>{9, 10, 4, 9, 4, 11}));
}

TEST_F(ScrollViewTest, ScrollAndJumpDestinations) {
    using D = ScrollView::Direction;
    struct Case {
        const char* name;
        D direction;
        // A pointer to the member function lets one loop run every jump.
        void (ScrollView::*jump)();
        Vec2 expected;  // from the start at the top left: (0, 200 - 1000)
    };
    // In these positions x 0 shows the left edge and -800 the right, y 0 the bottom and -800 the
    // top. On a vertical view the corner jump does nothing at all: it does not even go to the
    // bottom, which that direction would allow.
    const Case cases[] = {
        {"bottom", D::BOTH, &ScrollView::jumpToBottom, Vec2(0, 0)},
        {"top", D::BOTH, &ScrollView::jumpToTop, Vec2(0, -800)},
        {"right", D::BOTH, &ScrollView::jumpToRight, Vec2(-800, -800)},
        {"left", D::BOTH, &ScrollView::jumpToLeft, Vec2(0, -800)},
        {"bottom right", D::BOTH, &ScrollView::jumpToBottomRight, Vec2(-800, 0)},
        {"top right", D::BOTH, &ScrollView::jumpToTopRight, Vec2(-800, -800)},
        {"bottom left", D::BOTH, &ScrollView::jumpToBottomLeft, Vec2(0, 0)},
        {"bottom left, vertical only", D::VERTICAL, &ScrollView::jumpToBottomLeft, Vec2(0, -800)},
        {"right, vertical only", D::VERTICAL, &ScrollView::jumpToRight, Vec2(0, -800)},
    };
    for (const Case& c : cases) {
        ScrollView* view = placed(c.direction);
        // A vertical view comes from placed() with content only 200 wide. Widening it gives a
        // sideways jump somewhere to go, so that staying put shows the direction at work.
        view->setInnerContainerSize(Size(1000, 1000));
        view->jumpToTopLeft();
        // A vertical view ignores the corner jump before this line, so this call brings it to the
        // top as well.
        view->jumpToTop();
        (view->*c.jump)();
        EXPECT_EQ(view->getInnerContainerPosition(), c.expected) << c.name;
        view->removeFromParent();
    }
    ScrollView* view = placed(D::BOTH);
    view->setInnerContainerSize(Size(1000, 1000));
    // Percentages count from the left and from the top over the 800 points of way: 25 gives x
    // -200, and 50 gives y -800 + 400. The single-axis jumps that follow leave the other axis
    // alone.
    view->jumpToPercentBoth(Vec2(25, 50));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-200, -400));
    view->jumpToPercentVertical(0);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-200, -800));
    view->jumpToPercentHorizontal(100);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-800, -800));
}

TEST_F(ScrollViewTest, CornerScrollsNeedBothDirections) {
    ScrollView* view = placed(ScrollView::Direction::VERTICAL);
    view->scrollToBottomLeft(1.0f, true);
    EXPECT_FALSE(view->isAutoScrolling());
    ScrollView* horizontal = placed(ScrollView::Direction::HORIZONTAL);
    // The content must be higher than the view for this check to mean something: a scroll to the
    // top would then end at y -800 and not at 0.
    horizontal->setInnerContainerSize(Size(1000, 1000));
    horizontal->scrollToTop(1.0f, true);
    // One update over the full duration would have finished the scroll had one been started.
    horizontal->update(1.0f);
    EXPECT_EQ(horizontal->getInnerContainerPosition().y, 0.0f);
}

TEST_F(ScrollViewTest, APressStopsAnAutoScrollSilentlyAndStopAutoScrollReportsIt) {
    ScrollView* view = placed();
    view->scrollToBottom(1.0f, true);
    view->update(0.1f);
    events.clear();
    // The scroll is a tenth of a second under way when the finger comes down. The press ends it,
    // but no 12 is sent, unlike for the direct call to stopAutoScroll further down.
    press(200, 100);
    EXPECT_FALSE(view->isAutoScrolling());
    lift(200, 100);
    EXPECT_EQ(std::count(events.begin(), events.end(), 12), 0);
    view->scrollToBottom(1.0f, true);
    events.clear();
    view->stopAutoScroll();
    EXPECT_EQ(events, (std::vector<int>{12}));
}

TEST_F(ScrollViewTest, SettingTheSamePositionSendsNothing) {
    ScrollView* view = placed();
    events.clear();
    // Events are sent for a change of position and not for the call, so a handler that writes the
    // same position back does not set off another event.
    view->setInnerContainerPosition(view->getInnerContainerPosition());
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, AChildKeepsItsPressedLookUntilTheFingerPassesTheThreshold) {
    ScrollView* view = placed();
    Button* button = Button::create();
    button->setIgnoreSize(false);
    button->setContentSize(Size(100, 40));
    button->setPosition(Vec2(100, 900));  // in view at y 100 of the view
    int clicks = 0;
    button->setClickCallback([&clicks](Object*) { ++clicks; });
    view->addChild(button);
    // The content's lower edge is at 50 - 800 = -750, so the button's centre at 900 comes to y 150
    // and x 200 on the screen, exactly where the press goes.
    frame();
    // The threshold is 7/160 inch, in points through the screen's density and the view's scale.
    const float threshold = 7.0f / 160.0f * static_cast<float>(Device::getDPI()) / UiScene::view->getScaleY();
    // Rounded down, this whole distance is still within the threshold, and one point more is
    // beyond it.
    const float within = std::floor(threshold);
    press(200, 150);
    EXPECT_TRUE(button->isHighlighted());
    now += 10;
    move(200, 150 + within);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -800.0f);
    now += 10;
    // Only this last point scrolls the content, to -799. The distance used up by the threshold is
    // not caught up, so the content does not jump when the drag takes over.
    move(200, 151 + within);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -799.0f);
    lift(200, 151 + within);
    // Once the view has taken the touch over, the lift no longer counts as a click on the button.
    EXPECT_EQ(clicks, 0);
    // A tap clicks.
    view->stopAutoScroll();
    press(200, 150);
    lift(200, 150);
    EXPECT_EQ(clicks, 1);
}

// --- Bars ---------------------------------------------------------------------------------------------

TEST_F(ScrollViewTest, TheBarLengthShowsTheVisibleShareAndShrinksOutOfBounds) {
    ScrollView* view = placed();
    // The track is the view's 500 less a margin of 20 at both ends, 460 points, which is where the
    // 460 below comes from.
    view->setContentSize(Size(500, 500));
    view->setInnerContainerSize(Size(500, 1000));
    ScrollViewBar* bar = view->getVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(view->getHorizontalScrollBar(), nullptr);
    struct Case {
        float out;
        float length;
    };
    // The length is the view's share of the content times the track: 500 / 1000 × 460 = 230. Being
    // 10 points out counts as 200 points more content, giving 500 / 1200 × 460, about 191.7,
    // whichever edge was passed.
    const Case cases[] = {{0.0f, 500.0f / 1000.0f * 460.0f}, {10.0f, 500.0f / 1200.0f * 460.0f},
                          {-10.0f, 500.0f / 1200.0f * 460.0f}};
    for (const Case& c : cases) {
        bar->updateForScroll(Vec2(0, c.out));
        EXPECT_NEAR(bar->getLength(), c.length, 1e-3) << c.out;
    }
    EXPECT_NEAR(500.0f / 1200.0f * 460.0f, 191.667f, 1e-3);
    // The top shown: the bar at the top of its track; the bottom shown: at its bottom.
    view->jumpToTop();
    // The bar's position is its lower end, so its length is taken off to bring the upper end to
    // 480, 20 below the view's top.
    EXPECT_NEAR(bar->getPositionY(), 500.0f - 20.0f - bar->getLength(), 1e-3);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 500.0f - 20.0f);
    view->jumpToBottom();
    EXPECT_NEAR(bar->getPositionY(), 20.0f, 1e-3);
}

TEST_F(ScrollViewTest, ContentTheSizeOfTheViewPutsTheBarAtTheStart) {
    ScrollView* view = placed();
    view->setInnerContainerSize(Size(200, 200));
    ScrollViewBar* bar = view->getVerticalScrollBar();
    bar->updateForScroll(Vec2::ZERO);
    // The view shows all of its content, so the bar fills the whole track of 200 - 40 = 160.
    EXPECT_NEAR(bar->getLength(), 200.0f / 200.0f * 160.0f, 1e-4);
    // With no way to scroll there is no share to place the bar by, and it stays at the start of
    // the track.
    EXPECT_FLOAT_EQ(bar->getPositionY(), 20.0f);
}

TEST_F(ScrollViewTest, TheBarFadesFromItsOpacityToZeroInAFifthOfASecond) {
    ScrollView* view = placed();
    ScrollViewBar* bar = view->getVerticalScrollBar();
    bar->updateForScroll(Vec2::ZERO);
    // 102 is 0.4 of 255, the opacity the bar starts from before it fades.
    EXPECT_EQ(bar->getDisplayedOpacity(), 102);
    bar->update(0.1f);
    // Half of the 0.2 seconds is over, so half of 102 is left. The tolerance of 1 allows for
    // rounding to a whole number.
    EXPECT_NEAR(bar->getDisplayedOpacity(), 51, 1);
    bar->update(0.1f);
    EXPECT_EQ(bar->getDisplayedOpacity(), 0);
    // A touch holds it; the fade restarts from full when the touch ends.
    bar->updateForScroll(Vec2::ZERO);
    bar->update(0.15f);
    bar->onTouchBegan();
    // 0.05 of the 0.2 seconds were left when the touch began, a quarter of 102, which is cut to
    // 25. The full second passed here must not change it while the touch lasts.
    bar->update(1.0f);
    EXPECT_EQ(bar->getDisplayedOpacity(), 25);
    bar->onTouchEnded();
    EXPECT_FLOAT_EQ(bar->getAutoHideRemaining(), 0.2f);
    bar->update(0.1f);
    EXPECT_NEAR(bar->getDisplayedOpacity(), 51, 1);
    // Without auto-hide the bar shows fully opaque.
    bar->setAutoHideEnabled(false);
    EXPECT_EQ(bar->getDisplayedOpacity(), 255);
}

TEST_F(ScrollViewTest, DirectionsMakeTheirBars) {
    using D = ScrollView::Direction;
    struct Case {
        D direction;
        bool vertical;
        bool horizontal;
    };
    const Case cases[] = {{D::VERTICAL, true, false}, {D::HORIZONTAL, false, true}, {D::BOTH, true, true},
                          {D::NONE, true, true}};
    // Only a purely vertical or purely horizontal view goes without one of the bars; NONE gets
    // both. Switching the bars off afterwards removes them, so the getters give null and callers
    // have to check.
    for (const Case& c : cases) {
        ScrollView* view = placed(c.direction);
        EXPECT_EQ(view->getVerticalScrollBar() != nullptr, c.vertical);
        EXPECT_EQ(view->getHorizontalScrollBar() != nullptr, c.horizontal);
        view->setScrollBarEnabled(false);
        EXPECT_EQ(view->getVerticalScrollBar(), nullptr);
        EXPECT_EQ(view->getHorizontalScrollBar(), nullptr);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, ABarsPicturesAreTheBuiltInOnes) {
    ScrollView* view = placed();
    ScrollViewBar* bar = view->getVerticalScrollBar();
    // 12 is the width the bar has before one is set.
    EXPECT_FLOAT_EQ(bar->getWidth(), 12.0f);
    bar->setWidth(6.0f);
    EXPECT_FLOAT_EQ(bar->getWidth(), 6.0f);
    EXPECT_EQ(bar->getColor(), ScrollViewBar::kDefaultColor);
}

TEST_F(ScrollViewTest, AClonedViewKeepsItsScrollSettings) {
    ScrollView* view = placed(ScrollView::Direction::BOTH);
    view->setBounceEnabled(true);
    view->setInnerContainerSize(Size(600, 700));
    // Only the vertical bar gets a new offset. The horizontal one must still have (20, 20) in the
    // copy, which shows that each bar's settings are copied to its own counterpart.
    view->getVerticalScrollBar()->setCornerOffset(Vec2(10, 30));
    // clone() returns a more general type, and the cast gives null if the copy is not a scroll
    // view, so the test stops there before using it.
    auto* copy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), ScrollView::Direction::BOTH);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_EQ(copy->getInnerContainerSize(), Size(600, 700));
    EXPECT_EQ(copy->getVerticalScrollBar()->getCornerOffset(), Vec2(10, 30));
    EXPECT_EQ(copy->getHorizontalScrollBar()->getCornerOffset(), Vec2(20, 20));
    EXPECT_EQ(copy->description(), "ScrollView");
}

}  // namespace scrollviewtest
}  // namespace ax::ui::testing
