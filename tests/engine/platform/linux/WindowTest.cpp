/*
 * Checks how the main screen, the main window and its root view work together: sizes in points and
 * pixels, safe area insets, and the view's ownership and layout. The screen and window are shared
 * by the whole process, so the fixture empties the window and restores the default screen after
 * each test. Views enter the window by unique_ptr; the tests keep raw pointers to watch them
 * afterwards.
 */
#include "platform/linux/view/Window.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Screen.h"

namespace {

// Counts the calls the window and layout code make to the view's hooks, and reports its
// destruction.
class ProbeView : public ax::NativeView {
public:
  using NativeView::NativeView;
  int layouts = 0;
  int moves = 0;
  // Points to a flag outside the view, since the view itself cannot be asked once it is gone.
  bool* destroyed = nullptr;
  ~ProbeView() override {
    if (destroyed != nullptr) {
      *destroyed = true;
    }
  }

protected:
  void layoutSubviews() override { ++layouts; }
  void didMoveToWindow() override { ++moves; }
};

class WindowTest : public ::testing::Test {
protected:
  void TearDown() override {
    // A probe view left in the window could outlive the test local its flag pointer refers to.
    ax::Window::getMain().setRootView(nullptr);
    ax::Screen::getMain().configure(ax::Screen::Options{});
  }
};

TEST_F(WindowTest, ScreenDefaultsAndRefusedConfigurations) {
  ax::Screen& screen = ax::Screen::getMain();
  EXPECT_EQ(screen.getPixelWidth(), 2048);
  EXPECT_EQ(screen.getPixelHeight(), 1536);
  EXPECT_EQ(screen.getScale(), 2.0);
  // Bounds are in points, pixels divided by scale: 2048 / 2 = 1024.
  EXPECT_EQ(screen.getBounds().width, 1024.0);
  EXPECT_EQ(screen.getBounds().height, 768.0);
  struct Case {
    const char* name;
    ax::Screen::Options options;
  };
  const Case refused[] = {
      {"zero width", {0, 1536, 2.0, {}}},
      {"negative height", {2048, -1, 2.0, {}}},
      {"zero scale", {2048, 1536, 0.0, {}}},
      {"negative inset", {2048, 1536, 2.0, {0, -1, 0, 0}}},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(screen.configure(c.options)) << c.name;
    // A refused configuration leaves the earlier one in force.
    EXPECT_EQ(screen.getPixelWidth(), 2048) << c.name;
  }
  EXPECT_TRUE(screen.configure({2436, 1125, 3.0, {0, 44, 21, 44}}));
  EXPECT_EQ(screen.getBounds().width, 812.0);
}

TEST_F(WindowTest, DrawableFollowsFrameAndScale) {
  ax::NativeView view(ax::ViewRect{0, 0, 100.5, 50});
  EXPECT_EQ(view.getContentScaleFactor(), 2.0);  // the main screen's
  EXPECT_EQ(view.getDrawable().getWidth(), 201);
  EXPECT_EQ(view.getDrawable().getHeight(), 100);
  view.setContentScaleFactor(3.0);
  // Part pixels are cut off: 100.5 * 3 = 301.5 gives 301.
  EXPECT_EQ(view.getDrawable().getWidth(), 301);
  view.setContentScaleFactor(0.0);  // ignored
  view.setFrame(ax::ViewRect{10, 10, 20, 30});
  // The scale is still 3 after the refused 0, so 20 points give 60 pixels.
  EXPECT_EQ(view.getDrawable().getWidth(), 60);
  EXPECT_EQ(view.getDrawable().getHeight(), 90);
}

TEST_F(WindowTest, SafeAreaInsetsAreTheScreensWhereTheyOverlapAViewInTheWindow) {
  ASSERT_TRUE(ax::Screen::getMain().configure({2048, 1536, 2.0, {10, 44, 21, 30}}));
  struct Case {
    const char* name;
    ax::ViewRect frame;
    ax::EdgeInsets expected;
  };
  // The second view starts 50 points from the left, past the 44 point inset, so none of it
  // remains. It starts 5 points down, leaving 10 - 5 = 5 at the top. Its far edges are at 50 + 974
  // = 1024 and 5 + 763 = 768, the screen's own, so the bottom and right insets apply in full.
  const Case cases[] = {
      {"full screen", {0, 0, 1024, 768}, {10, 44, 21, 30}},
      {"inset from the left and top", {50, 5, 974, 763}, {5, 0, 21, 30}},
      {"away from every edge", {100, 100, 500, 500}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<ax::NativeView>(c.frame);
    ax::NativeView* view = owned.get();
    EXPECT_EQ(view->getSafeAreaInsets().left, 0.0) << c.name << ": none outside the window";
    // The window takes ownership here; the raw pointer stays usable until the next case replaces
    // the root view.
    ax::Window::getMain().setRootView(std::move(owned));
    const ax::EdgeInsets insets = view->getSafeAreaInsets();
    EXPECT_EQ(insets.top, c.expected.top) << c.name;
    EXPECT_EQ(insets.left, c.expected.left) << c.name;
    EXPECT_EQ(insets.bottom, c.expected.bottom) << c.name;
    EXPECT_EQ(insets.right, c.expected.right) << c.name;
  }
}

TEST_F(WindowTest, WindowOwnsItsViewAndLaysItOutWhenMadeKey) {
  ax::Window& window = ax::Window::getMain();
  bool firstDestroyed = false;
  auto first = std::make_unique<ProbeView>(ax::ViewRect{0, 0, 10, 10});
  first->destroyed = &firstDestroyed;
  ProbeView* view = first.get();
  window.setRootView(std::move(first));
  EXPECT_EQ(view->moves, 1);
  // Entering the window does not lay the view out; that waits until the window is made key.
  EXPECT_EQ(view->layouts, 0);
  window.makeKeyAndVisible();
  EXPECT_EQ(ax::Window::getKeyWindow(), &window);
  EXPECT_EQ(view->layouts, 1);
  view->layoutIfNeeded();  // nothing due
  // A changed scale makes a layout due again, so of the two layoutIfNeeded calls only the second
  // one counts.
  view->setContentScaleFactor(1.0);
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 2);

  // This view lives on the stack, so the window must not take the call as a reason to destroy it.
  ProbeView stranger(ax::ViewRect{0, 0, 1, 1});
  window.removeView(&stranger);  // not in the window: nothing
  EXPECT_FALSE(firstDestroyed);
  // Replacing the root view destroys the earlier one, so the raw pointer to it must not be used
  // from here on.
  window.setRootView(std::make_unique<ProbeView>(ax::ViewRect{0, 0, 5, 5}));
  EXPECT_TRUE(firstDestroyed);
  window.removeView(window.getRootView());
  EXPECT_EQ(window.getRootView(), nullptr);
}

}  // namespace
