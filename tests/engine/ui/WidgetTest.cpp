// The widget base apart from touches: states, sizes and fractions of the parent, ignore size,
// refused sizes, flipping, layout parameters and cloning.
#include <limits>

#include "engine/ui/UiScene.h"
#include "base/ObjectFactory.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/RadioButton.h"
#include "ui/WidgetTypes.h"

namespace ax::ui::testing {
namespace {

// A widget whose renderer has a natural size of 30 × 20 and that records its state looks.
class ProbeWidget : public Widget {
public:
    // Runs the two steps by hand, construction then `init()`, and hands the reference to the
    // autorelease pool, so a test never deletes the widget itself. `newCloneInstance()` goes
    // through here too, which is why a clone comes out as a `ProbeWidget`.
    static ProbeWidget* create() {
        auto* widget = new ProbeWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
    Size getRendererSize() const override { return Size(30, 20); }
    std::string looks;

protected:
    void showNormalState() override { looks += 'n'; }
    void showPressedState() override { looks += 'p'; }
    void showDisabledState() override { looks += 'd'; }
    // Supplies the empty object that `clone()` fills in. Without this override the cast to
    // `ProbeWidget` in the cloning test would have nothing of that type to find.
    Widget* newCloneInstance() override { return ProbeWidget::create(); }
};

using WidgetTest = UiScene;

TEST_F(WidgetTest, StatesShowTheirLooks) {
    ProbeWidget* widget = ProbeWidget::create();
    // Drops whatever creation recorded, so that the string holds only the calls below.
    widget->looks.clear();
    widget->setHighlighted(true);
    widget->setHighlighted(true);
    widget->setHighlighted(false);
    widget->setEnabled(false);
    widget->setHighlighted(true);
    widget->setEnabled(true);
    // Six calls leave five letters: highlighting gives p, repeating it gives nothing, ending it
    // gives n, disabling gives d, highlighting while disabled gives d again instead of p, and
    // enabling gives n.
    EXPECT_EQ(widget->looks, "pndd" "n");
    EXPECT_TRUE(widget->isBright());
}

TEST_F(WidgetTest, IgnoreSizeFollowsTheRendererAndKeepsItsSize) {
    ProbeWidget* widget = ProbeWidget::create();
    EXPECT_TRUE(widget->isIgnoringSize());
    EXPECT_EQ(widget->getContentSize(), Size(30, 20));
    // While the size is ignored, a new size is stored only as the custom size, and the reported
    // size stays at the renderer's 30 × 20. Turning ignore size off brings the stored size into
    // use.
    widget->setContentSize(Size(100, 100));
    EXPECT_EQ(widget->getContentSize(), Size(30, 20));
    EXPECT_EQ(widget->getCustomSize(), Size(100, 100));
    widget->setIgnoreSize(false);
    EXPECT_EQ(widget->getContentSize(), Size(100, 100));
    widget->setIgnoreSize(true);
    widget->setIgnoreSize(false);
    // Turning ignore size on replaced the custom size with the renderer's.
    EXPECT_EQ(widget->getContentSize(), Size(30, 20));
    // With this flag set, turning ignore size on no longer overwrites the custom size, so the
    // widget stays at 70 × 10 instead of going back to 30 × 20.
    widget->setKeepCustomSize(true);
    widget->setContentSize(Size(70, 10));
    widget->setIgnoreSize(true);
    EXPECT_EQ(widget->getContentSize(), Size(70, 10));
}

TEST_F(WidgetTest, PercentSizesAndPositionsFollowTheParent) {
    Layout* parent = Layout::create();
    parent->setContentSize(Size(200, 100));
    scene->addChild(parent);
    Widget* child = sizedWidget(Size(50, 10));
    parent->addChild(child);
    // The fraction is kept up to date even for an absolute size: 50 of the parent's 200 is 0.25.
    EXPECT_FLOAT_EQ(child->getSizePercent().x, 0.25f);
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.5f));
    EXPECT_EQ(child->getContentSize(), Size(100, 50));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.5f, 0.25f));
    EXPECT_EQ(child->getPosition(), Vec2(100, 25));
    // Only the parent is resized here. The child keeps its fractions and works out new values from
    // them: 0.5 of 400 × 200 is 200 × 100, and (0.5, 0.25) of it is (200, 50).
    parent->setContentSize(Size(400, 200));
    EXPECT_EQ(child->getContentSize(), Size(200, 100));
    EXPECT_EQ(child->getPosition(), Vec2(200, 50));
    // A position given in units is turned back into fractions of the parent, here 100 / 400 = 0.25
    // and 100 / 200 = 0.5.
    child->setPosition(Vec2(100, 100));
    EXPECT_EQ(child->getPositionPercent(), Vec2(0.25f, 0.5f));

    // A parent of no width gives fractions of 0, not a division by zero.
    parent->setContentSize(Size(0, 0));
    child->setPosition(Vec2(10, 10));
    EXPECT_EQ(child->getPositionPercent(), Vec2::ZERO);
    // The size fraction has the same guard as the position fraction. The type goes back to
    // absolute first, so that the 40 × 40 is taken as the size itself.
    child->setSizeType(Widget::SizeType::ABSOLUTE);
    child->setContentSize(Size(40, 40));
    EXPECT_EQ(child->getSizePercent(), Vec2::ZERO);
}

TEST_F(WidgetTest, NegativeOrNaNSizesAndFractionsAreRefused) {
    Widget* widget = sizedWidget(Size(10, 10));
    scene->addChild(widget);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ::testing::internal::CaptureStdout();
    widget->setContentSize(Size(-1, 5));
    // A comparison with NaN is false, so a check for `< 0` alone would let this value through.
    widget->setContentSize(Size(nan, 5));
    widget->setSizePercent(Vec2(-0.5f, 0.5f));
    widget->setPositionPercent(Vec2(nan, 0.0f));
    const std::string logged = ::testing::internal::GetCapturedStdout();
    // Both the size in use and the stored custom size must be untouched, since a bad value left in
    // the custom size would come back at the next layout.
    EXPECT_EQ(widget->getContentSize(), Size(10, 10));
    EXPECT_EQ(widget->getCustomSize(), Size(10, 10));
    EXPECT_FALSE(std::isnan(widget->getPositionPercent().x));
    EXPECT_NE(logged.find("Widget: size (-1, 5) of \"\" is negative or not a number; ignored"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Widget: size fraction (-0.5, 0.5)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Widget: position fraction"), std::string::npos) << logged;
}

TEST_F(WidgetTest, FlippingKeepsTheScaleCallersSee) {
    Widget* widget = Widget::create();
    widget->setScale(2.0f);
    widget->setFlippedX(true);
    EXPECT_FLOAT_EQ(widget->getScaleX(), 2.0f);
    // The qualified call goes past the widget's own getter to the scale the node holds, where a
    // flip is a negative sign. The widget's getter takes that sign away again, so callers read 2
    // while the node holds -2.
    EXPECT_FLOAT_EQ(widget->Node::getScaleX(), -2.0f);
    // A scale set while flipped must pick up the sign as well: 3 is stored as -3, and ending the
    // flip leaves plain 3.
    widget->setScaleX(3.0f);
    EXPECT_FLOAT_EQ(widget->Node::getScaleX(), -3.0f);
    widget->setFlippedX(false);
    EXPECT_FLOAT_EQ(widget->Node::getScaleX(), 3.0f);
    // The two axes are independent: the Y scale is still the 2 set at the start, whatever happened
    // to X.
    widget->setFlippedY(true);
    EXPECT_FLOAT_EQ(widget->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(widget->Node::getScaleY(), -2.0f);
}

TEST_F(WidgetTest, OneLayoutParameterPerKind) {
    Widget* widget = Widget::create();
    EXPECT_EQ(widget->getLayoutParameter(), nullptr);
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    widget->setLayoutParameter(linear);
    widget->setLayoutParameter(relative);
    // The getter returns the parameter set last, whatever its kind.
    EXPECT_EQ(widget->getLayoutParameter(), relative);
    // Null is ignored and does not clear the parameter already set.
    widget->setLayoutParameter(nullptr);
    EXPECT_EQ(widget->getLayoutParameter(), relative);
    LinearLayoutParameter* other = LinearLayoutParameter::create();
    widget->setLayoutParameter(other);
    EXPECT_EQ(widget->getLayoutParameter(), other);
}

TEST_F(WidgetTest, ACloneKeepsTouchAndClickCallbacksButNotTheEventCallback) {
    ProbeWidget* model = ProbeWidget::create();
    model->setName("model");
    model->setTag(4);
    model->setIgnoreSize(false);
    model->setContentSize(Size(60, 30));
    model->setPosition(Vec2(5, 6));
    model->setFlippedX(true);
    model->setTouchEnabled(true);
    int clicks = 0;
    int events = 0;
    // Both lambdas refer to counters on this stack frame. The clone calls the same lambda as the
    // model, so a click on the copy shows up in `clicks`.
    model->setClickCallback([&clicks](Object*) { ++clicks; });
    model->setEventCallback([&events](Object*, int) { ++events; });
    LinearLayoutParameter* parameter = LinearLayoutParameter::create();
    parameter->setMargin(Margin(1, 2, 3, 4));
    model->setLayoutParameter(parameter);
    model->addChild(sizedWidget(Size(5, 5)));
    // Only the widget child is cloned. This plain node is left behind, which is why the copy has
    // one child and not two.
    model->addChild(Node::create());

    Widget* copy = model->clone();
    ASSERT_NE(dynamic_cast<ProbeWidget*>(copy), nullptr);
    EXPECT_EQ(copy->getName(), "model");
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_EQ(copy->getContentSize(), Size(60, 30));
    EXPECT_EQ(copy->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(copy->isFlippedX());
    EXPECT_TRUE(copy->isTouchEnabled());
    ASSERT_NE(copy->getLayoutParameter(), nullptr);
    // The parameter must be an object of its own with equal margins, so that editing the copy's
    // layout cannot change the model's.
    EXPECT_NE(copy->getLayoutParameter(), parameter);
    EXPECT_EQ(copy->getLayoutParameter()->getMargin(), Margin(1, 2, 3, 4));
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    scene->addChild(copy);
    copy->setAnchorPoint(Vec2::ZERO);
    // With the anchor in the lower left corner, a flipped copy would extend left from x = 5 and
    // the press at x = 10 would miss it. Unflipped, it covers x 5..65 and y 6..36.
    copy->setFlippedX(false);
    frame();
    press(10, 10);
    lift(10, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, 0);
}

TEST_F(WidgetTest, DescriptionsNameTheClass) {
    EXPECT_EQ(Widget::create()->description(), "Widget");
    EXPECT_EQ(Layout::create()->description(), "Layout");
}

TEST_F(WidgetTest, TheObjectFactoryBuildsWidgetsByTypeKey) {
    registerWidgetTypes();
    // The second call checks that registering the same types again does no harm.
    registerWidgetTypes();
    struct Case {
        // The key need not equal the class description: `Text` builds a widget that describes
        // itself as `Label`.
        const char* key;
        const char* description;
    };
    const Case cases[] = {
        {"Button", "Button"},        {"CheckBox", "CheckBox"}, {"ImageView", "ImageView"},
        {"Layout", "Layout"},        {"RadioButton", "RadioButton"}, {"Text", "Label"},
        {"TextAtlas", "TextAtlas"}, {"TextBMFont", "TextBMFont"},
    };
    for (const Case& c : cases) {
        auto* widget = dynamic_cast<Widget*>(ObjectFactory::getInstance()->createObject(c.key));
        // The cast gives null both for an unknown key and for an object that is no widget, so this
        // one check covers both before the pointer is used.
        ASSERT_NE(widget, nullptr) << c.key;
        EXPECT_EQ(widget->description(), c.description);
    }
    // The base class has no key of its own, and an unknown key gives null.
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("Widget"), nullptr);
}

}  // namespace
}  // namespace ax::ui::testing
