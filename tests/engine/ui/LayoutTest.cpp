// The container's background renderers and its lazy layout run.
#include "2d/LayerColor.h"
#include "2d/LayerGradient.h"
#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/Layout.h"
#include "ui/Scale9Sprite.h"

namespace ax::ui::testing {
namespace {

using LayoutTest = UiScene;

// At most one of the two colour renderers exists at a time, and switching the type removes the old
// one. Callers must fetch the renderer again after a switch instead of keeping the pointer.
TEST_F(LayoutTest, BackgroundColourTypesSwapTheirLayers) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(100, 50));
    // Colour and opacity are set while no renderer is shown, so the layout has to remember them
    // and apply them when SOLID brings one in.
    layout->setBackGroundColor(Color3B(10, 20, 30));
    layout->setBackGroundColorOpacity(128);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    ASSERT_NE(layout->getColorRenderer(), nullptr);
    EXPECT_EQ(layout->getColorRenderer()->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layout->getColorRenderer()->getOpacity(), 128);
    EXPECT_EQ(layout->getColorRenderer()->getContentSize(), Size(100, 50));
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(layout->getColorRenderer(), nullptr);
    ASSERT_NE(layout->getGradientRenderer(), nullptr);
    // A resize must reach the renderer already in place, not just one made later.
    layout->setContentSize(Size(40, 40));
    EXPECT_EQ(layout->getGradientRenderer()->getContentSize(), Size(40, 40));
    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    EXPECT_EQ(layout->getColorRenderer(), nullptr);
    EXPECT_EQ(layout->getGradientRenderer(), nullptr);
    // The renderers are protected children, so an empty list shows that they were detached and not
    // merely forgotten by the getters.
    EXPECT_EQ(layout->getProtectedChildren().size(), 0u);
}

// Unsliced, the image keeps its 90 × 60 and sits at the container's centre, (100, 50); sliced, it
// stretches to the full 200 × 100.
TEST_F(LayoutTest, TheBackgroundImageTakesItsNaturalSizeUnlessSliced) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(200, 100));
    layout->setBackGroundImage("");
    EXPECT_EQ(layout->getBackGroundImage(), nullptr);
    layout->setBackGroundImage(uiData("panel-90x60.png"));
    ASSERT_NE(layout->getBackGroundImage(), nullptr);
    EXPECT_EQ(layout->getBackGroundImage()->getContentSize(), Size(90, 60));
    EXPECT_EQ(layout->getBackGroundImage()->getPosition(), Vec2(100, 50));
    // The insets are given before slicing is on and must still be in force once it is.
    layout->setBackGroundImageCapInsets(Rect(30, 20, 30, 20));
    layout->setBackGroundImageScale9Enabled(true);
    EXPECT_EQ(layout->getBackGroundImage()->getContentSize(), Size(200, 100));
    EXPECT_TRUE(layout->getBackGroundImage()->getCapInsets().equals(Rect(30, 20, 30, 20)));
    layout->setBackGroundImageScale9Enabled(false);
    EXPECT_EQ(layout->getBackGroundImage()->getContentSize(), Size(90, 60));
}

// Adding or removing a child only marks the layout dirty; the next frame does the placing.
TEST_F(LayoutTest, ChildrenAddedInOneFrameArePlacedOnceInTheNextDraw) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(100, 100));
    layout->setLayoutType(Layout::Type::VERTICAL);
    scene->addChild(layout);
    // Uses up the layout run due from the setup, so that the dirty flag seen later comes from the
    // added children alone.
    frame();
    EXPECT_FALSE(layout->isLayoutDirty());
    Widget* first = sizedWidget(Size(10, 30));
    Widget* second = sizedWidget(Size(10, 30));
    layout->addChild(first);
    layout->addChild(second);
    EXPECT_TRUE(layout->isLayoutDirty());
    EXPECT_EQ(second->getPosition(), Vec2::ZERO);
    frame();
    EXPECT_FALSE(layout->isLayoutDirty());
    // The anchor is the widget's centre: x is 10 / 2 = 5, y is 100 - 15 = 85, and the second lies
    // 30 lower at 55.
    EXPECT_EQ(first->getPosition(), Vec2(5, 85));
    EXPECT_EQ(second->getPosition(), Vec2(5, 55));
    // The layout may hold the last reference to this child, so only the second one is read from
    // here on.
    layout->removeChild(first);
    EXPECT_TRUE(layout->isLayoutDirty());
    frame();
    EXPECT_EQ(second->getPosition(), Vec2(5, 85));
}

}  // namespace
}  // namespace ax::ui::testing
