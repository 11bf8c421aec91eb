#include "platform/GLView.h"

#include <string>

#include <gtest/gtest.h>

#include "2d/Camera.h"
#include "base/Director.h"
#include "platform/GLViewImpl.h"

namespace {

class GLViewTest : public ::testing::Test {
protected:
  void TearDown() override { ax::Director::destroyInstance(); }
};

struct PolicyCase {
  const char* name;
  ax::ResolutionPolicy policy;
  float frameW, frameH, designW, designH;
  float scaleX, scaleY;
  ax::Rect viewport;
  ax::Size visible;
  ax::Vec2 origin;
  ax::Size design;  // after the policy
};

TEST_F(GLViewTest, PoliciesGiveScalesViewportAndVisibleArea) {
  const PolicyCase cases[] = {
      {"contain", ax::ResolutionPolicy::CONTAIN, 2048, 1536, 1024, 600, 2, 2, {0, 168, 2048, 1200}, {1024, 600}, {0, 0}, {1024, 600}},
      {"cover", ax::ResolutionPolicy::COVER, 2048, 1536, 1024, 600, 2.56f, 2.56f, {-286.72f, 0, 2621.44f, 1536}, {800, 600}, {112, 0}, {1024, 600}},
      {"stretch", ax::ResolutionPolicy::STRETCH, 2048, 1536, 1024, 600, 2, 2.56f, {0, 0, 2048, 1536}, {1024, 600}, {0, 0}, {1024, 600}},
      {"fixed_height", ax::ResolutionPolicy::FIXED_HEIGHT, 1000, 600, 500, 400, 1.5f, 1.5f, {-0.25f, 0, 1000.5f, 600}, {667, 400}, {0, 0}, {667, 400}},
      {"fixed_width", ax::ResolutionPolicy::FIXED_WIDTH, 1000, 601, 500, 400, 2, 2, {0, -0.5f, 1000, 602}, {500, 301}, {0, 0}, {500, 301}},
  };
  for (const PolicyCase& c : cases) {
    auto* view = ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, c.frameW, c.frameH));
    view->setDesignResolutionSize(c.designW, c.designH, c.policy);
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX) << c.name;
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY) << c.name;
    EXPECT_NEAR(view->getViewPortRect().origin.x, c.viewport.origin.x, 1e-3f) << c.name;
    EXPECT_NEAR(view->getViewPortRect().origin.y, c.viewport.origin.y, 1e-3f) << c.name;
    EXPECT_NEAR(view->getViewPortRect().size.width, c.viewport.size.width, 1e-3f) << c.name;
    EXPECT_NEAR(view->getViewPortRect().size.height, c.viewport.size.height, 1e-3f) << c.name;
    EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 1e-3f) << c.name;
    EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 1e-3f) << c.name;
    EXPECT_NEAR(view->getVisibleOrigin().x, c.origin.x, 1e-3f) << c.name;
    EXPECT_NEAR(view->getVisibleOrigin().y, c.origin.y, 1e-3f) << c.name;
    EXPECT_EQ(view->getDesignResolutionSize().width, c.design.width) << c.name;
    EXPECT_EQ(view->getDesignResolutionSize().height, c.design.height) << c.name;
  }
}

TEST_F(GLViewTest, ZeroDesignSizeIsIgnoredAndFrameSizeSeedsTheDesignSize) {
  auto* view = ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 800, 600));
  EXPECT_EQ(view->getDesignResolutionSize().width, 800.0f);
  view->setDesignResolutionSize(0, 768, ax::ResolutionPolicy::CONTAIN);
  EXPECT_EQ(view->getDesignResolutionSize().width, 800.0f);
  EXPECT_EQ(view->getResolutionPolicy(), ax::ResolutionPolicy::UNSET);
  EXPECT_EQ(ax::GLViewImpl::createWithRect("bad", ax::Rect(0, 0, 0, 600)), nullptr);
}

TEST_F(GLViewTest, DesignChangeResizesTheDirectorAndItsViewport) {
  auto* director = ax::Director::getInstance();
  auto* view = ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 2048, 1536));
  director->setOpenGLView(view);
  view->setDesignResolutionSize(1024, 768, ax::ResolutionPolicy::CONTAIN);
  EXPECT_EQ(director->getWinSize().width, 1024.0f);
  EXPECT_EQ(director->getWinSize().height, 768.0f);
  const ax::Viewport& viewport = ax::Camera::getDefaultViewport();
  EXPECT_EQ(viewport.x, 0);
  EXPECT_EQ(viewport.width, 2048u);
  EXPECT_EQ(viewport.height, 1536u);
}

TEST_F(GLViewTest, CompressedPmaFlags) {
  EXPECT_TRUE(ax::GLView::hasCompressedPmaFlag(2));
  ax::GLView::setCompressedPmaFlags(8, true);
  EXPECT_TRUE(ax::GLView::hasCompressedPmaFlag(8));
  ax::GLView::setCompressedPmaFlags(8, false);
  EXPECT_FALSE(ax::GLView::hasCompressedPmaFlag(8));
  EXPECT_TRUE(ax::GLView::hasCompressedPmaFlag(2 | 8));
}

}  // namespace
