// The widget's touch protocol through the real view and event dispatcher: which widget claims
// a touch, the callbacks each phase fires, the pressed look following the finger, swallowing,
// clipping containers and widgets hidden or disabled while a finger is down.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UiScene.h"
#include "ui/Layout.h"

namespace ax::ui::testing {
namespace {

using Calls = std::vector<std::string>;

// Gives the touch tests a widget at a known place whose callbacks are written to `calls` as its
// label and the phase, such as "w began". The tests clear `calls` before the touches they look at
// and then compare the whole list, so an extra or misplaced callback fails as surely as a lost
// one.
class WidgetTouchTest : public UiScene {
protected:
    // A 100 × 50 touchable widget with its lower left corner at (100, 100).
    Widget* button(Node* parent, const std::string& label) {
        Widget* widget = sizedWidget(Size(100, 50));
        // The position names the lower left corner only with a zero anchor, and the coordinates in
        // the tests below rely on that.
        widget->setAnchorPoint(Vec2::ZERO);
        widget->setPosition(Vec2(100, 100));
        widget->setTouchEnabled(true);
        record(widget, label);
        parent->addChild(widget);
        return widget;
    }
};

TEST_F(WidgetTouchTest, CallbacksFollowTheFingerInAndOut) {
    struct Step {
        char phase;  // p press, m move, l lift, c cancel, h hide the widget, d disable it
        float x, y;
        bool highlighted;  // the pressed look after the step
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Calls expected;
    };
    // The widget covers x 100..200, so x = 300 is outside. Moving out drops the pressed look, but
    // the move is still reported because the widget keeps the touch it claimed. Where the finger
    // is lifted decides the end: inside gives "ended" and then "click", outside gives "canceled"
    // and no click. A press that starts outside is never claimed, even when the finger is lifted
    // inside.
    const Case cases[] = {
        {"tap inside", {{'p', 120, 120, true}, {'l', 120, 120, false}}, {"w began", "w ended", "w click"}},
        {"press, out, back, release inside",
         {{'p', 120, 120, true}, {'m', 300, 120, false}, {'m', 150, 110, true}, {'l', 150, 110, false}},
         {"w began", "w moved", "w moved", "w ended", "w click"}},
        {"press, out, release outside",
         {{'p', 120, 120, true}, {'m', 300, 120, false}, {'l', 300, 120, false}},
         {"w began", "w moved", "w canceled"}},
        {"press outside", {{'p', 50, 50, false}, {'l', 120, 120, false}}, {}},
        {"cancelled by the system", {{'p', 120, 120, true}, {'c', 120, 120, false}}, {"w began", "w canceled"}},
        {"hidden mid-touch still gets the touch",
         {{'p', 120, 120, true}, {'h', 0, 0, true}, {'l', 120, 120, false}},
         {"w began", "w ended", "w click"}},
        {"disabled mid-touch still gets the release",
         {{'p', 120, 120, true}, {'d', 0, 0, false}, {'l', 120, 120, false}},
         {"w began", "w ended", "w click"}},
        {"near the corners", {{'p', 101, 101, true}, {'l', 199, 149, false}}, {"w began", "w ended", "w click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh widget, as some steps leave it hidden or disabled. It is removed
        // at the end of the case so that it cannot claim the next case's touch.
        Widget* widget = button(scene, "w");
        calls.clear();
        for (const Step& step : c.steps) {
            switch (step.phase) {
            case 'p': press(step.x, step.y); break;
            case 'm': move(step.x, step.y); break;
            case 'l': lift(step.x, step.y); break;
            case 'c': cancel(step.x, step.y); break;
            // Visibility counts when a touch is claimed and not afterwards, so a widget hidden now
            // still gets the rest of the touch.
            case 'h': widget->setVisible(false); break;
            case 'd': widget->setEnabled(false); break;
            }
            // The look is not compared right after disabling; the steps that follow are checked as
            // usual.
            if (step.phase != 'd') {
                EXPECT_EQ(widget->isHighlighted(), step.highlighted) << step.phase;
            }
        }
        EXPECT_EQ(calls, c.expected);
        widget->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, OnlyEnabledWidgetsUnderVisibleAncestorsClaimTouches) {
    struct Case {
        const char* name;
        std::function<void(Widget* outer, Node* plain, Widget* inner)> setUp;
        bool claimed;
    };
    const Case cases[] = {
        {"all enabled and visible", [](Widget*, Node*, Widget*) {}, true},
        {"the widget disabled", [](Widget*, Node*, Widget* inner) { inner->setEnabled(false); }, false},
        {"the widget hidden", [](Widget*, Node*, Widget* inner) { inner->setVisible(false); }, false},
        {"an ancestor widget disabled, a plain node between",
         [](Widget* outer, Node*, Widget*) { outer->setEnabled(false); }, false},
        {"a plain ancestor hidden", [](Widget*, Node* plain, Widget*) { plain->setVisible(false); }, false},
        {"an ancestor widget hidden", [](Widget* outer, Node*, Widget*) { outer->setVisible(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outer widget fills the view, so the press at (120, 120) always lies within it. It
        // has no label and is not made touchable here, so whatever lands in `calls` comes from the
        // inner widget.
        Widget* outer = sizedWidget(Size(kWidth, kHeight));
        outer->setAnchorPoint(Vec2::ZERO);
        scene->addChild(outer);
        // A plain node between the two widgets means the search for a disabled or hidden ancestor
        // must go on past parents that are not widgets.
        Node* plain = Node::create();
        outer->addChild(plain);
        Widget* inner = button(plain, "w");
        c.setUp(outer, plain, inner);
        calls.clear();
        press(120, 120);
        lift(120, 120);
        // Claiming is read from the callbacks: a widget that refuses the press gets no later phase
        // either, so the list stays empty.
        EXPECT_EQ(!calls.empty(), c.claimed);
        outer->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, TheFrontWidgetSwallowsTheTouch) {
    Widget* back = button(scene, "back");
    Widget* front = button(scene, "front");
    // Both widgets cover the same rectangle, so the drawing order alone decides which is asked
    // first.
    front->setLocalZOrder(1);
    frame();
    press(120, 120);
    lift(120, 120);
    EXPECT_EQ(calls, (Calls{"front began", "front ended", "front click"}));
    EXPECT_TRUE(front->isSwallowingTouches());
    calls.clear();
    // A widget that does not take touches lets them through: the front one still covers the back
    // one, which now gets the whole sequence.
    front->setTouchEnabled(false);
    press(120, 120);
    lift(120, 120);
    EXPECT_EQ(calls, (Calls{"back began", "back ended", "back click"}));
    EXPECT_FALSE(back->isHighlighted());
}

TEST_F(WidgetTouchTest, ClippingContainersMustContainThePoint) {
    // An outer clipping container over x 0..150 and an inner one over x 120..400 (world): the
    // widget spans x 100..200, so only x 120..150 lies inside both.
    Layout* outer = Layout::create();
    outer->setContentSize(Size(150, kHeight));
    outer->setClippingEnabled(true);
    scene->addChild(outer);
    Layout* inner = Layout::create();
    inner->setContentSize(Size(280, kHeight));
    inner->setPosition(Vec2(120, 0));
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    Widget* widget = button(inner, "w");
    // The position is relative to the inner container at x = 120, so the left edge lies at world x
    // = 120 - 20 = 100.
    widget->setPosition(Vec2(-20, 100));
    struct Case {
        float x;
        bool nested;  // the inner container clips
        bool claimed;
    };
    // At 130 the point is inside both containers. At 110 it is left of the inner one, and at 170
    // right of the outer one, which ends at 150. With the inner clipping off, 110 becomes
    // claimable, while 170 is still cut off by the outer container.
    const Case cases[] = {
        {130, true, true}, {110, true, false}, {170, true, false}, {110, false, true}, {170, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        inner->setClippingEnabled(c.nested);
        calls.clear();
        press(c.x, 120);
        lift(c.x, 120);
        EXPECT_EQ(!calls.empty(), c.claimed);
        // This holds in the rows without inner clipping too, because the outer container still
        // clips.
        EXPECT_TRUE(widget->isAffectedByClipping());
    }
}

TEST_F(WidgetTouchTest, PhasesArePassedToTheParentWidget) {
    struct Parent : Widget {
        std::vector<std::pair<TouchEventType, Widget*>> seen;
        // Notes the phase and its sender, then calls the base so that the normal handling still
        // takes place.
        void passTouchToParent(TouchEventType event, Widget* sender, Touch* touch) override {
            seen.emplace_back(event, sender);
            Widget::passTouchToParent(event, sender, touch);
        }
    };
    auto* parent = new Parent();
    parent->init();
    parent->autorelease();
    // Must be off for the size below to count; a widget that ignores its size would keep the
    // renderer's.
    parent->setIgnoreSize(false);
    parent->setContentSize(Size(kWidth, kHeight));
    parent->setAnchorPoint(Vec2::ZERO);
    scene->addChild(parent);
    Widget* child = button(parent, "w");
    press(120, 120);
    move(125, 120);
    lift(125, 120);
    // There are three entries and not four: the click is a callback of the child and is not passed
    // up as a phase.
    ASSERT_EQ(parent->seen.size(), 3u);
    EXPECT_EQ(parent->seen[0].first, Widget::TouchEventType::BEGAN);
    EXPECT_EQ(parent->seen[1].first, Widget::TouchEventType::MOVED);
    EXPECT_EQ(parent->seen[2].first, Widget::TouchEventType::ENDED);
    EXPECT_EQ(parent->seen[0].second, child);

    parent->seen.clear();
    // Switches passing on at the child, so the parent sees none of the next touch.
    child->setPropagateTouchEvents(false);
    press(120, 120);
    lift(120, 120);
    EXPECT_TRUE(parent->seen.empty());
}

TEST_F(WidgetTouchTest, AReleaseInsideMovesTheFocus) {
    Widget* first = button(scene, "a");
    Widget* second = button(scene, "b");
    // Moves the second widget to x 300..400, clear of the first, so that each press can reach only
    // one of them.
    second->setPosition(Vec2(300, 100));
    press(120, 120);
    lift(120, 120);
    EXPECT_EQ(Widget::getFocusedWidget(), first);
    EXPECT_TRUE(first->isFocused());
    press(320, 120);
    lift(320, 120);
    EXPECT_EQ(Widget::getFocusedWidget(), second);
    EXPECT_FALSE(first->isFocused());
    // The last press goes to a widget that can no longer take the focus. It already holds it, and
    // the test expects it to keep it.
    second->setFocusEnabled(false);
    first->removeFromParent();
    press(320, 120);
    lift(320, 120);
    EXPECT_EQ(Widget::getFocusedWidget(), second);
}

}  // namespace
}  // namespace ax::ui::testing
