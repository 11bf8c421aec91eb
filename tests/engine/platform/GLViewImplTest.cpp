/*
 * Checks the view on a screen with two pixels per point: how sizes, formats, insets, layout and
 * shutdown pass between the engine's view and the native view beneath it. Tests that need a
 * running view call launch first, then compare what view reports with what native or the director
 * holds. A new native scale factor reaches the surface through layoutIfNeeded, and only while the
 * animation runs. The context attributes and the formats derived from them are static, so they
 * carry over from one step to the next.
 */
#include "platform/GLViewImpl.h"

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "base/Scheduler.h"

namespace {

using GLViewImplTest = ViewFixture;

TEST_F(GLViewImplTest, FrameAndDesignSizeComeFromTheNativeViewInPixels) {
  launch(ax::ResolutionPolicy::UNSET, 0, 0);  // no design resolution set yet
  EXPECT_EQ(view->getFrameSize().width, 2048.0f);
  EXPECT_EQ(view->getFrameSize().height, 1536.0f);
  EXPECT_EQ(view->getDesignResolutionSize().width, 2048.0f);
  EXPECT_EQ(view->getResolutionPolicy(), ax::ResolutionPolicy::UNSET);
  EXPECT_EQ(view->getContentScaleFactor(), 2.0f);
  EXPECT_EQ(view->getEAGLView(), native);
  EXPECT_TRUE(view->isViewReady());

  // A view made over a rectangle in points takes the screen's scale; whole points only.
  auto* own = ax::GLViewImpl::create("own", ax::Rect(0, 0, 100.7f, 50), 1.0f, false);
  ASSERT_NE(own, nullptr);
  // 100.7 points are cut to 100 and then doubled, which gives 200 pixels; cutting after the scale
  // would give 201.
  EXPECT_EQ(own->getFrameSize().width, 200.0f);
  EXPECT_EQ(own->getFrameSize().height, 100.0f);
  EXPECT_TRUE(own->getNativeView()->isMultipleTouchEnabled());
  EXPECT_EQ(ax::GLViewImpl::create("empty", ax::Rect(0, 0, 0, 50)), nullptr);
  EXPECT_EQ(ax::GLViewImpl::createWithEAGLView(nullptr), nullptr);
}

TEST_F(GLViewImplTest, AttributesChooseTheNativeFormats) {
  struct Case {
    const char* name;
    ax::ContextAttributes attributes;
    ax::GLViewImpl::PixelFormat pixelFormat;
    uint32_t depthFormat;
  };
  // Order matters: the sizes in the third row match neither format used here, so it expects RGB565
  // and no depth only because the second row left them in place. The last row shows that a
  // matching set still switches back.
  const Case cases[] = {
      {"8888 with 24/8", {8, 8, 8, 8, 24, 8, 4, {}}, ax::GLViewImpl::PixelFormat::RGBA8, 0x88F0},
      {"565 without depth", {5, 6, 5, 0, 0, 0, 0, {}}, ax::GLViewImpl::PixelFormat::RGB565, 0},
      {"other sizes keep the previous choice", {4, 4, 4, 4, 16, 0, 2, {}}, ax::GLViewImpl::PixelFormat::RGB565, 0},
      {"then 8888 again", {8, 8, 8, 8, 24, 8, 0, {}}, ax::GLViewImpl::PixelFormat::RGBA8, 0x88F0},
  };
  for (const Case& c : cases) {
    ax::GLView::setContextAttributes(c.attributes);
    ax::GLViewImpl::convertAttributes();
    EXPECT_EQ(ax::GLViewImpl::getPixelFormat(), c.pixelFormat) << c.name;
    EXPECT_EQ(ax::GLViewImpl::getDepthFormat(), c.depthFormat) << c.name;
    EXPECT_EQ(ax::GLViewImpl::getMultisamplingCount(), c.attributes.multisamplingCount) << c.name;
  }
  // The attribute record outlives the test, so the defaults go back for whatever runs next.
  ax::GLView::setContextAttributes(ax::ContextAttributes{});
}

TEST_F(GLViewImplTest, SafeAreaRectLeavesOutTheScreensInsets) {
  struct Case {
    const char* name;
    ax::EdgeInsets insets;  // points
    ax::ResolutionPolicy policy;
    float designWidth, designHeight;
    ax::Rect expected;  // design units, y upwards
  };
  // With 2048 pixels across 1024 units, one point equals one unit, so the second row reads
  // directly: x 44 from the left, y 21 from the bottom, width 1024 - 44 - 30 = 950, height 768 -
  // 10 - 21 = 737. In the last row 200 points are 400 pixels, 144 of them past the bar, which is
  // 96 units at scale 1.5 and leaves a width of 928.
  const Case cases[] = {
      {"no insets: the visible area", {}, ax::ResolutionPolicy::CONTAIN, 1024, 768, {0, 0, 1024, 768}},
      {"insets on every side", {10, 44, 21, 30}, ax::ResolutionPolicy::CONTAIN, 1024, 768, {44, 21, 950, 737}},
      // Scale 1.5 with the design area from pixel x 256: the left inset lies in the bar.
      {"insets inside the bars", {0, 44, 0, 0}, ax::ResolutionPolicy::CONTAIN, 1024, 1024, {0, 0, 1024, 1024}},
      {"inset reaching into the design area", {0, 200, 0, 0}, ax::ResolutionPolicy::CONTAIN, 1024, 1024,
       {(400.0f - 256.0f) / 1.5f, 0, 1024 - (400.0f - 256.0f) / 1.5f, 1024}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ax::Screen::getMain().configure({2048, 1536, 2.0, c.insets}));
    launch(c.policy, c.designWidth, c.designHeight);
    const ax::Rect safe = view->getSafeAreaRect();
    EXPECT_NEAR(safe.origin.x, c.expected.origin.x, 1e-3f) << c.name;
    EXPECT_NEAR(safe.origin.y, c.expected.origin.y, 1e-3f) << c.name;
    EXPECT_NEAR(safe.size.width, c.expected.size.width, 1e-3f) << c.name;
    EXPECT_NEAR(safe.size.height, c.expected.size.height, 1e-3f) << c.name;
    ax::Director::destroyInstance();
  }
}

TEST_F(GLViewImplTest, QueuedOperationRunsAtTheNextSchedulerUpdate) {
  launch();
  int calls = 0;
  // The data pointer is handed to the operation later, so calls must still exist when the
  // scheduler runs.
  view->queueOperation([](void* data) { ++*static_cast<int*>(data); }, &calls);
  view->queueOperation(nullptr, &calls);
  EXPECT_EQ(calls, 0);
  ax::Director::getInstance()->getScheduler()->update(0.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(GLViewImplTest, ContentScaleFactorSetsBothScalesAndLeavesTheNativeFactor) {
  launch();
  // Clears any pending layout first, so that the frame counted below comes from the scale change
  // alone.
  native->layoutIfNeeded();
  const uint32_t frames = ax::Director::getInstance()->getTotalFrames();
  EXPECT_TRUE(view->setContentScaleFactor(1.5f));
  EXPECT_EQ(view->getScaleX(), 1.5f);
  EXPECT_EQ(view->getScaleY(), 1.5f);
  EXPECT_EQ(view->getContentScaleFactor(), 2.0f);  // the native view's own factor
  EXPECT_EQ(native->getContentScaleFactor(), 2.0);
  EXPECT_EQ(native->getDrawable().getWidth(), 2048);
  // It asks the native view to lay itself out again: one layout, one frame, same drawable size.
  native->layoutIfNeeded();
  EXPECT_EQ(ax::Director::getInstance()->getTotalFrames(), frames + 1);
  EXPECT_EQ(native->getSurfaceWidth(), 2048.0);
  EXPECT_EQ(view->getFrameSize().width, 2048.0f);  // the frame size stays
}

TEST_F(GLViewImplTest, LayoutWhileTheAnimationIsStoppedChangesNothing) {
  launch();
  native->layoutIfNeeded();
  const double surfaceWidth = native->getSurfaceWidth();
  const uint32_t frames = ax::Director::getInstance()->getTotalFrames();
  ax::Director::getInstance()->stopAnimation();
  // Half the factor would halve the surface to 1024, but the stopped animation keeps the layout
  // from applying it.
  native->setContentScaleFactor(1.0);
  native->layoutIfNeeded();
  EXPECT_EQ(native->getSurfaceWidth(), surfaceWidth);
  EXPECT_EQ(ax::Director::getInstance()->getTotalFrames(), frames);
  ax::Director::getInstance()->startAnimation();
  native->setNeedsLayout();
  native->layoutIfNeeded();  // running again: the layout draws one frame at once
  EXPECT_EQ(native->getSurfaceWidth(), 1024.0);
  EXPECT_EQ(ax::Director::getInstance()->getTotalFrames(), frames + 1);
}

TEST_F(GLViewImplTest, EndTakesTheNativeViewOutOfTheWindow) {
  launch();
  view->retain();  // stands for the director's reference, which end gives back
  // Counted after the extra retain, so the drop by one belongs to end, and the remaining reference
  // keeps view usable for the checks below.
  const uint32_t before = view->getReferenceCount();
  view->end();
  EXPECT_EQ(view->getReferenceCount(), before - 1);
  EXPECT_EQ(ax::Window::getMain().getRootView(), nullptr);
  EXPECT_FALSE(view->isViewReady());
  view->setImeKeyboardState(true);  // no native view left: nothing
  EXPECT_FALSE(ax::Keyboard::getInstance().isVisible());
}

}  // namespace
