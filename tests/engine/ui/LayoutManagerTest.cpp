// Placement by the layout managers: linear stacks and rows with gravity and margins, centred
// variants, and relative placement against the container and against siblings.
#include <vector>

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "engine/ui/UiScene.h"
#include "ui/Layout.h"

namespace ax::ui::testing {
namespace {

// Checks where a layout puts its children by building small layouts outside any scene and
// comparing positions with values worked out by hand; y grows upwards, and a position is that of
// the child's anchor point. A test makes a container with its type already set, adds children
// through the child helper, adjusts the layout parameter each child received on being added, then
// calls layoutNow(). That order matters, because the parameter's kind follows the container's type
// at the moment of adding. The last two tests run no layout and look at the parameters themselves:
// which kind a child gets and what a copy carries over.
class LayoutManagerTest : public ::testing::Test {
protected:
    // Objects from create() are autoreleased and no main loop runs here to drain the pool, so each
    // test empties it itself. Raw pointers from the helpers hold only until this point.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // The type is set before the layout is handed out, so that every child added later receives
    // the matching default parameter.
    Layout* container(Layout::Type type, const Size& size) {
        Layout* layout = Layout::create();
        layout->setContentSize(size);
        layout->setLayoutType(type);
        return layout;
    }
    // Adding the child is what gives it a layout parameter when it has none, so linear() and
    // relative() work on the result without further setup.
    Widget* child(Layout* parent, const Size& size, const Vec2& anchor) {
        Widget* widget = sizedWidget(size);
        widget->setAnchorPoint(anchor);
        parent->addChild(widget);
        return widget;
    }
    // The cast is unchecked: use it only on a child whose container is of a vertical or horizontal
    // type, or whose parameter was set to a linear one by hand.
    static LinearLayoutParameter* linear(Widget* widget) {
        return static_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
    }
    // The same precondition as linear(), but for children of a RELATIVE container.
    static RelativeLayoutParameter* relative(Widget* widget) {
        return static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
    }
};

// Each case stacks three 30 × 40 widgets in a 200 × 100 container. Stacked vertically they need
// 120 points, more than the height, so the last one lands below zero: nothing is clamped or
// shrunk.
TEST_F(LayoutManagerTest, LinearPlacementByTypeGravityAndMargin) {
    using Gravity = LinearLayoutParameter::LinearGravity;
    struct Case {
        const char* name;
        Layout::Type type;
        Vec2 anchor;
        Gravity gravity;
        Margin margin;
        std::vector<Vec2> expected;
    };
    // Margins are left, top, right, bottom. Plain vertical starts at 100 - 40 = 60 and steps down
    // by 40; centred vertical starts (120 - 100) / 2 = 10 higher, at 70. With margins {5, 2, 0, 3}
    // the first y is 100 - 2 - 40 = 58 and the next 58 - 3 - 2 - 40 = 13. Centred horizontal
    // starts at (200 - 90) / 2 = 55. In the bottom gravity case x steps by 30 + 2 + 1 = 33, and y
    // is 0 - 4: the bottom margin of 9 plays no part.
    const Case cases[] = {
        {"vertical, anchor (0, 0)", Layout::Type::VERTICAL, Vec2(0, 0), Gravity::NONE, {}, {{0, 60}, {0, 20}, {0, -20}}},
        {"centred vertical", Layout::Type::CENTER_VERTICAL, Vec2(0, 0), Gravity::NONE, {}, {{0, 70}, {0, 30}, {0, -10}}},
        {"vertical, right gravity", Layout::Type::VERTICAL, Vec2(0, 0), Gravity::RIGHT, {}, {{170, 60}, {170, 20}, {170, -20}}},
        {"vertical, centred anchor and gravity", Layout::Type::VERTICAL, Vec2(0.5f, 0.5f), Gravity::CENTER_HORIZONTAL, {},
         {{100, 80}, {100, 40}, {100, 0}}},
        {"vertical, margins", Layout::Type::VERTICAL, Vec2(0, 0), Gravity::NONE, {5, 2, 0, 3}, {{5, 58}, {5, 13}, {5, -32}}},
        {"vertical, top gravity means left", Layout::Type::VERTICAL, Vec2(0, 0), Gravity::TOP, {}, {{0, 60}, {0, 20}, {0, -20}}},
        {"horizontal", Layout::Type::HORIZONTAL, Vec2(0, 0), Gravity::NONE, {}, {{0, 60}, {30, 60}, {60, 60}}},
        {"horizontal, bottom gravity lowered by the top margin", Layout::Type::HORIZONTAL, Vec2(0, 0), Gravity::BOTTOM,
         {1, 4, 2, 9}, {{1, -4}, {34, -4}, {67, -4}}},
        {"horizontal, centred vertically", Layout::Type::HORIZONTAL, Vec2(0, 0), Gravity::CENTER_VERTICAL, {},
         {{0, 30}, {30, 30}, {60, 30}}},
        {"centred horizontal", Layout::Type::CENTER_HORIZONTAL, Vec2(0, 0), Gravity::NONE, {}, {{55, 60}, {85, 60}, {115, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* layout = container(c.type, Size(200, 100));
        std::vector<Widget*> children;
        for (int i = 0; i < 3; ++i) {
            Widget* widget = child(layout, Size(30, 40), c.anchor);
            // Gravity and margin are set on the parameter the child got from its container, after
            // adding it and before the layout run that reads them.
            linear(widget)->setGravity(c.gravity);
            linear(widget)->setMargin(c.margin);
            children.push_back(widget);
        }
        // Runs the layout at once; no frame is drawn in these tests, so nothing else would place
        // the children.
        layout->layoutNow();
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_FLOAT_EQ(children[i]->getPosition().x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(children[i]->getPosition().y, c.expected[i].y) << i;
        }
    }
}

// At scale 2 the first child covers 60 × 40, so its y is 100 - 40 = 60 and the second follows at
// 60 - 20 = 40. Going by the unscaled content size would give 80 and 60.
TEST_F(LayoutManagerTest, AScaledChildTakesRoomByItsBoundingBox) {
    Layout* layout = container(Layout::Type::VERTICAL, Size(200, 100));
    Widget* first = child(layout, Size(30, 20), Vec2::ZERO);
    first->setScale(2.0f);
    Widget* second = child(layout, Size(30, 20), Vec2::ZERO);
    layout->layoutNow();
    EXPECT_FLOAT_EQ(first->getPosition().y, 60.0f);
    EXPECT_FLOAT_EQ(second->getPosition().y, 40.0f);
}

// A linear run skips two kinds of children: a plain node, which carries no layout parameter, and a
// widget whose parameter is of another kind.
TEST_F(LayoutManagerTest, ChildrenWithoutALinearParameterKeepTheirPlace) {
    Layout* layout = container(Layout::Type::VERTICAL, Size(200, 100));
    Node* plain = Node::create();
    plain->setPosition(Vec2(7, 7));
    layout->addChild(plain);
    Widget* widget = child(layout, Size(30, 40), Vec2::ZERO);
    // Replaces the linear parameter received on adding, so the widget is left with one that a
    // vertical layout does not use.
    widget->setLayoutParameter(RelativeLayoutParameter::create());
    widget->setPosition(Vec2(9, 9));
    layout->layoutNow();
    EXPECT_EQ(plain->getPosition(), Vec2(7, 7));
    EXPECT_EQ(widget->getPosition(), Vec2(9, 9));
}

// The widget's half size is 10 × 5. Left is 1 + 10 = 11, right 200 - 3 - 10 = 187, top 100 - 2 - 5
// = 93 and bottom 4 + 5 = 9. A centred axis ignores the margins and gives 100 or 50. NONE acts
// like PARENT_TOP_LEFT, and a value outside the enum leaves the widget at the origin with no
// anchor or margin offset.
TEST_F(LayoutManagerTest, RelativePlacementAgainstTheContainer) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    struct Case {
        Align align;
        Vec2 expected;
    };
    // A 20 × 10 widget, anchor (0.5, 0.5), margins (1, 2, 3, 4) in a 200 × 100 container.
    const Case cases[] = {
        {Align::NONE, {11, 93}},
        {Align::PARENT_TOP_LEFT, {11, 93}},
        {Align::PARENT_TOP_CENTER_HORIZONTAL, {100, 93}},
        {Align::PARENT_TOP_RIGHT, {187, 93}},
        {Align::PARENT_LEFT_CENTER_VERTICAL, {11, 50}},
        {Align::CENTER_IN_PARENT, {100, 50}},
        {Align::PARENT_RIGHT_CENTER_VERTICAL, {187, 50}},
        {Align::PARENT_LEFT_BOTTOM, {11, 9}},
        {Align::PARENT_BOTTOM_CENTER_HORIZONTAL, {100, 9}},
        {Align::PARENT_RIGHT_BOTTOM, {187, 9}},
        {static_cast<Align>(22), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Layout* layout = container(Layout::Type::RELATIVE, Size(200, 100));
        Widget* widget = child(layout, Size(20, 10), Vec2(0.5f, 0.5f));
        relative(widget)->setAlign(c.align);
        relative(widget)->setMargin(Margin(1, 2, 3, 4));
        layout->layoutNow();
        EXPECT_FLOAT_EQ(widget->getPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(widget->getPosition().y, c.expected.y);
    }
}

// Above gives y 50 + 4 = 54 and below 30 - 10 - 2 = 18; left of gives x 50 - 10 - 3 = 37 and right
// of 90 + 1 = 91. Along the shared edge the margin on the aligned side counts, as in 90 - 10 - 3 =
// 77 for a right align, while a centre align uses none: 50 + 20 - 5 = 65.
TEST_F(LayoutManagerTest, RelativePlacementAgainstASibling) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    struct Case {
        Align align;
        Vec2 expected;
    };
    // Sibling S: 40 × 20 at (50, 30), anchor (0, 0): left 50, right 90, bottom 30, top 50.
    // The widget: 10 × 10, anchor (0, 0), margins (1, 2, 3, 4).
    const Case cases[] = {
        {Align::LOCATION_ABOVE_LEFTALIGN, {51, 54}},  {Align::LOCATION_ABOVE_CENTER, {65, 54}},
        {Align::LOCATION_ABOVE_RIGHTALIGN, {77, 54}}, {Align::LOCATION_LEFT_OF_TOPALIGN, {37, 38}},
        {Align::LOCATION_LEFT_OF_CENTER, {37, 35}},   {Align::LOCATION_LEFT_OF_BOTTOMALIGN, {37, 34}},
        {Align::LOCATION_RIGHT_OF_TOPALIGN, {91, 38}}, {Align::LOCATION_RIGHT_OF_CENTER, {91, 35}},
        {Align::LOCATION_RIGHT_OF_BOTTOMALIGN, {91, 34}}, {Align::LOCATION_BELOW_LEFTALIGN, {51, 18}},
        {Align::LOCATION_BELOW_CENTER, {65, 18}},     {Align::LOCATION_BELOW_RIGHTALIGN, {77, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Layout* layout = container(Layout::Type::RELATIVE, Size(200, 100));
        // The widget comes first in child order: it is placed in the second pass.
        Widget* widget = child(layout, Size(10, 10), Vec2::ZERO);
        Widget* sibling = child(layout, Size(40, 20), Vec2::ZERO);
        // The name lives on the layout parameter, not on the node, and is what
        // setRelativeToWidgetName() refers to.
        relative(sibling)->setRelativeName("S");
        relative(sibling)->setAlign(Align::PARENT_LEFT_BOTTOM);
        // With a bottom left align and anchor (0, 0), the left and bottom margins are the position
        // itself: (50, 30).
        relative(sibling)->setMargin(Margin(50, 0, 0, 30));
        relative(widget)->setRelativeToWidgetName("S");
        relative(widget)->setAlign(c.align);
        relative(widget)->setMargin(Margin(1, 2, 3, 4));
        layout->layoutNow();
        // The expected values are all derived from this position, so the case stops here if the
        // sibling is elsewhere.
        ASSERT_EQ(sibling->getPosition(), Vec2(50, 30));
        EXPECT_FLOAT_EQ(widget->getPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(widget->getPosition().y, c.expected.y);
    }
}

// Two widgets that wait for each other can never be placed, yet the run must end and leave them
// alone. A widget naming an unknown sibling is still placed, measured from the origin.
TEST_F(LayoutManagerTest, RelativeCyclesAndMissingSiblings) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    Layout* layout = container(Layout::Type::RELATIVE, Size(200, 100));
    Widget* a = child(layout, Size(10, 10), Vec2::ZERO);
    Widget* b = child(layout, Size(10, 10), Vec2::ZERO);
    Widget* lost = child(layout, Size(10, 10), Vec2::ZERO);
    // Positions away from the origin show that the cycle leaves them untouched rather than
    // resetting them to zero.
    a->setPosition(Vec2(3, 3));
    b->setPosition(Vec2(4, 4));
    relative(a)->setRelativeName("A");
    relative(a)->setRelativeToWidgetName("B");
    relative(a)->setAlign(Align::LOCATION_RIGHT_OF_CENTER);
    relative(b)->setRelativeName("B");
    relative(b)->setRelativeToWidgetName("A");
    relative(b)->setAlign(Align::LOCATION_ABOVE_CENTER);
    relative(lost)->setRelativeToWidgetName("nobody");
    relative(lost)->setAlign(Align::LOCATION_BELOW_LEFTALIGN);
    relative(lost)->setMargin(Margin(5, 6, 0, 0));
    layout->layoutNow();
    EXPECT_EQ(a->getPosition(), Vec2(3, 3));
    EXPECT_EQ(b->getPosition(), Vec2(4, 4));
    // Only the margins count without a sibling: x is 0 + 5 and y is 0 - 6, and the widget's height
    // of 10 is not subtracted.
    EXPECT_EQ(lost->getPosition(), Vec2(5, -6));
    EXPECT_FALSE(relative(a)->isPlaced());
    EXPECT_TRUE(relative(lost)->isPlaced());
}

// Covers the kind of parameter a child receives on being added to each family of layout types.
TEST_F(LayoutManagerTest, DefaultParametersFollowTheLayoutType) {
    struct Case {
        Layout::Type type;
        LayoutParameter::Type expected;
    };
    const Case cases[] = {
        {Layout::Type::ABSOLUTE, LayoutParameter::Type::NONE},
        {Layout::Type::VERTICAL, LayoutParameter::Type::LINEAR},
        {Layout::Type::CENTER_HORIZONTAL, LayoutParameter::Type::LINEAR},
        {Layout::Type::RELATIVE, LayoutParameter::Type::RELATIVE},
    };
    for (const Case& c : cases) {
        Layout* layout = container(c.type, Size(10, 10));
        Widget* widget = child(layout, Size(1, 1), Vec2::ZERO);
        LayoutParameter* parameter = widget->getLayoutParameter();
        // A child without any parameter counts as NONE, so the absolute case holds whether the
        // pointer is null or the parameter reports that type.
        EXPECT_EQ(parameter != nullptr ? parameter->getParameterType() : LayoutParameter::Type::NONE, c.expected);
    }
    // A parameter the child already has is kept.
    Layout* layout = container(Layout::Type::VERTICAL, Size(10, 10));
    Widget* widget = sizedWidget(Size(1, 1));
    LinearLayoutParameter* own = LinearLayoutParameter::create();
    widget->setLayoutParameter(own);
    layout->addChild(widget);
    // Compares pointers, so an equal copy put in its place would fail too.
    EXPECT_EQ(widget->getLayoutParameter(), own);
}

// A clone of the same kind takes the margin, align and both names; copying across kinds takes just
// the margin, which both share.
TEST_F(LayoutManagerTest, ParametersCopyOnlyWhatTheirKindHas) {
    RelativeLayoutParameter* model = RelativeLayoutParameter::create();
    model->setMargin(Margin(1, 2, 3, 4));
    model->setAlign(RelativeLayoutParameter::RelativeAlign::CENTER_IN_PARENT);
    model->setRelativeName("n");
    model->setRelativeToWidgetName("t");
    // Set to true so that the false expected of the clone shows that the flag is not copied: it
    // records the outcome of a layout run, not a setting.
    model->setPlaced(true);
    auto* copy = static_cast<RelativeLayoutParameter*>(model->clone());
    EXPECT_EQ(copy->getMargin(), Margin(1, 2, 3, 4));
    EXPECT_EQ(copy->getAlign(), RelativeLayoutParameter::RelativeAlign::CENTER_IN_PARENT);
    EXPECT_EQ(copy->getRelativeName(), "n");
    EXPECT_EQ(copy->getRelativeToWidgetName(), "t");
    EXPECT_FALSE(copy->isPlaced());
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
    linear->copyFrom(model);
    EXPECT_EQ(linear->getMargin(), Margin(1, 2, 3, 4));
    // The relative model has no gravity to give, so the value set before copyFrom() must survive.
    EXPECT_EQ(linear->getGravity(), LinearLayoutParameter::LinearGravity::RIGHT);
}

}  // namespace
}  // namespace ax::ui::testing
