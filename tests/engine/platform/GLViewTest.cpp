/*
 * Tests how a view turns a frame in pixels and a design size into scales, a viewport and a visible
 * area, and how that result serves scissoring and touches. setDesignResolutionSize does the
 * fitting; the scissor then converts with pixel = unit * scale + viewport origin, and touches go
 * the other way before they reach listeners. Director and renderer take part through
 * setOpenGLView, so that call comes before the steps that depend on it. Context attributes,
 * compression flags and touch slots are static, so tests that change them put them back.
 */
#include "base/GLView.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchAllAtOnce.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "platform/GLViewImpl.h"
#include "renderer/Renderer.h"

namespace {

class GLViewTest : public ::testing::Test {
protected:
  void TearDown() override { ax::Director::destroyInstance(); }
};

// One row holds the frame in pixels and the design size asked for, then the results. The viewport
// is in pixels and may start below zero when the design overflows the frame; visible area and
// origin are in design units.
struct PolicyCase {
  const char* name;
  ax::ResolutionPolicy policy;
  float frameW, frameH, designW, designH;
  float scaleX, scaleY;
  ax::Rect viewport;
  ax::Size visible;
  ax::Vec2 origin;
  // The fixed policies replace one side of the design by the frame's side over the scale, rounded
  // up: 1000 / 1.5 = 666.67 gives 667, and 667 * 1.5 = 1000.5 is why that viewport starts at
  // -0.25.
  ax::Size design;  // after the policy
};

TEST_F(GLViewTest, PoliciesGiveScalesViewportAndVisibleArea) {
  // Contain takes the smaller ratio, min(2048 / 1024, 1536 / 600) = 2, so the height is 600 * 2 =
  // 1200 and each bar is (1536 - 1200) / 2 = 168. Cover takes the larger, 2.56: the width grows to
  // 1024 * 2.56 = 2621.44, of which 2048 / 2.56 = 800 units show, starting at (1024 - 800) / 2 =
  // 112. Stretch uses both ratios, one per axis.
  const PolicyCase cases[] = {
      {"contain", ax::ResolutionPolicy::CONTAIN, 2048, 1536, 1024, 600, 2, 2, {0, 168, 2048, 1200}, {1024, 600}, {0, 0}, {1024, 600}},
      {"cover", ax::ResolutionPolicy::COVER, 2048, 1536, 1024, 600, 2.56f, 2.56f, {-286.72f, 0, 2621.44f, 1536}, {800, 600}, {112, 0}, {1024, 600}},
      {"stretch", ax::ResolutionPolicy::STRETCH, 2048, 1536, 1024, 600, 2, 2.56f, {0, 0, 2048, 1536}, {1024, 600}, {0, 0}, {1024, 600}},
      {"fixed_height", ax::ResolutionPolicy::FIXED_HEIGHT, 1000, 600, 500, 400, 1.5f, 1.5f, {-0.25f, 0, 1000.5f, 600}, {667, 400}, {0, 0}, {667, 400}},
      {"fixed_width", ax::ResolutionPolicy::FIXED_WIDTH, 1000, 601, 500, 400, 2, 2, {0, -0.5f, 1000, 602}, {500, 301}, {0, 0}, {500, 301}},
      // A 4:3 design on a 4:3 frame: every policy agrees.
      {"4:3 stretch", ax::ResolutionPolicy::STRETCH, 2048, 1536, 1024, 768, 2, 2, {0, 0, 2048, 1536}, {1024, 768}, {0, 0}, {1024, 768}},
      {"4:3 cover", ax::ResolutionPolicy::COVER, 2048, 1536, 1024, 768, 2, 2, {0, 0, 2048, 1536}, {1024, 768}, {0, 0}, {1024, 768}},
      {"4:3 contain", ax::ResolutionPolicy::CONTAIN, 2048, 1536, 1024, 768, 2, 2, {0, 0, 2048, 1536}, {1024, 768}, {0, 0}, {1024, 768}},
      {"4:3 fixed_height", ax::ResolutionPolicy::FIXED_HEIGHT, 2048, 1536, 1024, 768, 2, 2, {0, 0, 2048, 1536}, {1024, 768}, {0, 0}, {1024, 768}},
      {"4:3 fixed_width", ax::ResolutionPolicy::FIXED_WIDTH, 2048, 1536, 1024, 768, 2, 2, {0, 0, 2048, 1536}, {1024, 768}, {0, 0}, {1024, 768}},
      {"4:3 unset", ax::ResolutionPolicy::UNSET, 2048, 1536, 1024, 768, 2, 2, {0, 0, 2048, 1536}, {1024, 768}, {0, 0}, {1024, 768}},
      // A square design on a 4:3 frame.
      {"square stretch", ax::ResolutionPolicy::STRETCH, 2048, 1536, 1024, 1024, 2, 1.5f, {0, 0, 2048, 1536}, {1024, 1024}, {0, 0}, {1024, 1024}},
      {"square cover", ax::ResolutionPolicy::COVER, 2048, 1536, 1024, 1024, 2, 2, {0, -256, 2048, 2048}, {1024, 768}, {0, 128}, {1024, 1024}},
      {"square contain", ax::ResolutionPolicy::CONTAIN, 2048, 1536, 1024, 1024, 1.5f, 1.5f, {256, 0, 1536, 1536}, {1024, 1024}, {0, 0}, {1024, 1024}},
      {"square fixed_height", ax::ResolutionPolicy::FIXED_HEIGHT, 2048, 1536, 1024, 1024, 1.5f, 1.5f, {-0.5f, 0, 2049, 1536}, {1366, 1024}, {0, 0}, {1366, 1024}},
      {"square fixed_width", ax::ResolutionPolicy::FIXED_WIDTH, 2048, 1536, 1024, 1024, 2, 2, {0, 0, 2048, 1536}, {1024, 768}, {0, 0}, {1024, 768}},
      {"square unset", ax::ResolutionPolicy::UNSET, 2048, 1536, 1024, 1024, 2, 1.5f, {0, 0, 2048, 1536}, {1024, 1024}, {0, 0}, {1024, 1024}},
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
  // One zero side is enough for the call to be dropped whole: neither the size nor the policy
  // changes.
  view->setDesignResolutionSize(0, 768, ax::ResolutionPolicy::CONTAIN);
  EXPECT_EQ(view->getDesignResolutionSize().width, 800.0f);
  EXPECT_EQ(view->getResolutionPolicy(), ax::ResolutionPolicy::UNSET);
  EXPECT_EQ(ax::GLViewImpl::createWithRect("bad", ax::Rect(0, 0, 0, 600)), nullptr);
}

TEST_F(GLViewTest, DegenerateSizesChangeNothing) {
  auto* view = ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 2048, 1536));
  // Sets a known state: the scale is min(2, 1.5) = 1.5, and the two calls below must leave it and
  // the viewport alone.
  view->setDesignResolutionSize(1024, 1024, ax::ResolutionPolicy::CONTAIN);
  const ax::Rect viewport = view->getViewPortRect();
  view->setDesignResolutionSize(1024, 0, ax::ResolutionPolicy::COVER);
  view->setDesignResolutionSize(-5, 768, ax::ResolutionPolicy::STRETCH);  // stored, but not applied
  EXPECT_EQ(view->getScaleX(), 1.5f);
  EXPECT_EQ(view->getScaleY(), 1.5f);
  EXPECT_TRUE(view->getViewPortRect().equals(viewport));
}

TEST_F(GLViewTest, ScissorRoundTripsThroughTheViewport) {
  auto* director = ax::Director::getInstance();
  auto* view = ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 2048, 1536));
  // The scissor rectangle ends up in the director's renderer, so the view is attached before one
  // is set.
  director->setOpenGLView(view);
  view->setDesignResolutionSize(1024, 1024, ax::ResolutionPolicy::CONTAIN);  // scale 1.5, viewport x 256
  view->setScissorInPoints(10.5f, 20, 100.9f, 50);
  const auto& pixels = director->getRenderer()->getScissorRect();
  EXPECT_EQ(pixels.x, 271);  // (int)(10.5 * 1.5 + 256) = (int)271.75
  EXPECT_EQ(pixels.y, 30);
  EXPECT_EQ(pixels.width, 151);  // (unsigned)151.35
  EXPECT_EQ(pixels.height, 75);
  const ax::Rect points = view->getScissorRect();
  // The fraction lost in pixels does not come back: (271 - 256) / 1.5 is 10, not the 10.5 passed
  // in, and 151 / 1.5 is about 100.67 instead of 100.9.
  EXPECT_FLOAT_EQ(points.origin.x, 10.0f);
  EXPECT_FLOAT_EQ(points.origin.y, 20.0f);
  EXPECT_FLOAT_EQ(points.size.width, 151.0f / 1.5f);
  EXPECT_FLOAT_EQ(points.size.height, 50.0f);
  // Setting the rectangle does not switch the scissor test on.
  EXPECT_FALSE(view->isScissorEnabled());
}

TEST_F(GLViewTest, ContextAttributesAreOneProcessWideRecord) {
  ax::ContextAttributes attributes = ax::GLView::getContextAttributes();
  EXPECT_EQ(attributes.depthBits, 24);
  EXPECT_EQ(attributes.stencilBits, 8);
  attributes.redBits = 5;
  attributes.multisamplingCount = 4;
  ax::GLView::setContextAttributes(attributes);
  EXPECT_EQ(ax::GLView::getContextAttributes().redBits, 5);
  EXPECT_EQ(ax::GLView::getContextAttributes().multisamplingCount, 4);
  ax::GLView::setContextAttributes(ax::ContextAttributes{});
}

TEST_F(GLViewTest, DesignChangeResizesTheDirectorAndItsViewport) {
  auto* director = ax::Director::getInstance();
  auto* view = ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 2048, 1536));
  // Attached before the design size is set, so that the change is passed on to the director.
  director->setOpenGLView(view);
  view->setDesignResolutionSize(1024, 768, ax::ResolutionPolicy::CONTAIN);
  // The window size is in design units, while the default viewport below is in pixels: 1024 * 2 by
  // 768 * 2.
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
  // One matching bit is enough: 8 has just been cleared, but 2 is still set.
  EXPECT_TRUE(ax::GLView::hasCompressedPmaFlag(2 | 8));
}

// --- Touches ---------------------------------------------------------------------------------

// A view of 2048 x 1536 pixels showing a square design (scale 1.5, viewport x 256) and a
// listener that records every touch event it sees.
class GLViewTouchTest : public GLViewTest {
protected:
  // One dispatched event. Entry i of ids, points and forces describes the same finger; the values
  // are copied out because a touch may be gone once the event is over.
  struct Seen {
    ax::EventTouch::EventCode code;
    std::vector<int32_t> ids;
    std::vector<ax::Vec2> points;  // design units, y downwards
    std::vector<float> forces;
  };

  void SetUp() override {
    auto* director = ax::Director::getInstance();
    view = ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 2048, 1536));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1024, 1024, ax::ResolutionPolicy::CONTAIN);
    auto* listener = ax::EventListenerTouchAllAtOnce::create();
    // Builds one callback per phase, each carrying its own code, so a single recorder serves all
    // four listener slots.
    auto record = [this](ax::EventTouch::EventCode code) {
      return [this, code](const std::vector<ax::Touch*>& touches, ax::Event*) {
        Seen entry{code, {}, {}, {}};
        for (ax::Touch* touch : touches) {
          entry.ids.push_back(touch->getId());
          entry.points.push_back(touch->getLocationInView());
          entry.forces.push_back(touch->getCurrentForce());
          if (retainEnded && code == ax::EventTouch::EventCode::ENDED) {
            // Without this extra reference the pointer in kept could outlive its touch; TearDown
            // gives the reference back.
            touch->retain();
            kept.push_back(touch);
          }
        }
        seen.push_back(entry);
      };
    };
    listener->onTouchesBegan = record(ax::EventTouch::EventCode::BEGAN);
    listener->onTouchesMoved = record(ax::EventTouch::EventCode::MOVED);
    listener->onTouchesEnded = record(ax::EventTouch::EventCode::ENDED);
    listener->onTouchesCancelled = record(ax::EventTouch::EventCode::CANCELLED);
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
  }

  void TearDown() override {
    // The touch tables belong to the process: lift every finger a test left down.
    std::vector<intptr_t> ids;
    // Covers ids 1000 to 1063, which includes those made through call; a test that passes raw ids
    // has to lift its own fingers. Ids that are not down are ignored by cancel.
    for (intptr_t id = 0; id < 64; ++id) {
      ids.push_back(1000 + id);
    }
    std::vector<float> zeros(ids.size(), 0.0f);
    // Comes before the base TearDown because the view and the listener still take part in the
    // dispatch.
    view->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), zeros.data(), zeros.data());
    for (ax::Touch* touch : kept) {
      touch->release();
    }
    GLViewTest::TearDown();
  }

  // Platform ids are 1000 + n so that the engine ids (slots) differ from them.
  void begin(std::vector<intptr_t> ids, float x = 256, float y = 0) { call(&ax::GLView::handleTouchesBegin, ids, x, y); }
  void end(std::vector<intptr_t> ids, float x = 256, float y = 0) { call(&ax::GLView::handleTouchesEnd, ids, x, y); }
  // Sends one phase for a group of fingers that all share one position. The ids are taken by
  // value, so adding 1000 leaves the caller's list alone. The parameter type also picks the
  // four-argument form of an overloaded phase such as handleTouchesMove. The default position in
  // begin and end, (256, 0), is the corner of the design area.
  void call(void (ax::GLView::*phase)(int, const intptr_t[], const float[], const float[]), std::vector<intptr_t> ids,
            float x, float y) {
    for (intptr_t& id : ids) {
      id += 1000;
    }
    std::vector<float> xs(ids.size(), x);
    std::vector<float> ys(ids.size(), y);
    (view->*phase)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
  }

  ax::GLView* view = nullptr;
  std::vector<Seen> seen;
  // Must be set before the touch ends, since the recorder checks it during dispatch.
  bool retainEnded = false;
  std::vector<ax::Touch*> kept;
};

TEST_F(GLViewTouchTest, FifteenSlotsLowestFreeIdReusedExtrasDropped) {
  std::vector<intptr_t> sixteen;
  for (intptr_t i = 0; i < 16; ++i) {
    sixteen.push_back(i);
  }
  begin(sixteen);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ids, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  // Bits 0 to 14, one per slot in use.
  EXPECT_EQ(ax::GLView::getUsedTouchMask(), 0x7FFFu);

  end({7, 3});
  // The event keeps the order of the call, not the order of the slots.
  EXPECT_EQ(seen.back().ids, (std::vector<int32_t>{7, 3}));
  // Slots 3 and 7 are free again, leaving 0x7F77.
  EXPECT_EQ(ax::GLView::getUsedTouchMask(), 0x7FFFu & ~(1u << 7) & ~(1u << 3));

  // The dropped sixteenth finger was never tracked; new fingers take 3, then 7, then nothing.
  seen.clear();
  begin({15, 20, 21, 22});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ids, (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(ax::GLView::getUsedTouchMask(), 0x7FFFu);
}

TEST_F(GLViewTouchTest, RepeatedBeginsAndUnknownIdsDispatchNothing) {
  begin({1});
  seen.clear();
  struct Case {
    const char* name;
    void (ax::GLView::*phase)(int, const intptr_t[], const float[], const float[]);
    intptr_t id;
  };
  const Case cases[] = {
      {"begin of a touch already down", &ax::GLView::handleTouchesBegin, 1},
      {"move that never began", &ax::GLView::handleTouchesMove, 2},
      {"end that never began", &ax::GLView::handleTouchesEnd, 2},
      {"cancel that never began", &ax::GLView::handleTouchesCancel, 2},
  };
  for (const Case& c : cases) {
    call(c.phase, {c.id}, 300, 300);
    EXPECT_TRUE(seen.empty()) << c.name;
  }
  EXPECT_EQ(ax::GLView::getUsedTouchMask(), 1u);
  // With a count of zero or less there is nothing to read from the arrays, so null pointers serve.
  view->handleTouchesBegin(0, nullptr, nullptr, nullptr);
  view->handleTouchesEnd(-1, nullptr, nullptr, nullptr);
  EXPECT_TRUE(seen.empty());
}

TEST_F(GLViewTouchTest, PhasesReachListenersInDesignUnits) {
  const intptr_t ids[] = {501, 502};
  const float xs[] = {256 + 150, 256 + 300};  // 1.5 pixels per point, design area from x 256
  const float ys[] = {300, 1536};
  view->handleTouchesBegin(2, ids, xs, ys);
  // The first finger comes to (165 / 1.5, 300 / 1.5) = (110, 200); the second moves to the left
  // edge of the design area, x 0.
  const float movedX[] = {256 + 165, 256};
  const float forces[] = {0.5f, 2.0f};
  const float maxForces[] = {6.0f, 6.0f};
  view->handleTouchesMove(2, ids, movedX, ys, forces, maxForces);
  view->handleTouchesMove(1, ids, xs, ys);
  // Moving each pointer on by one passes 502 alone, the finger in slot 1.
  view->handleTouchesCancel(1, ids + 1, xs + 1, ys + 1);
  view->handleTouchesEnd(2, ids, xs, ys);  // 502 is gone: only 501 ends

  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].code, ax::EventTouch::EventCode::BEGAN);
  EXPECT_EQ(seen[0].points, (std::vector<ax::Vec2>{{100, 200}, {200, 1024}}));
  EXPECT_EQ(seen[1].code, ax::EventTouch::EventCode::MOVED);
  EXPECT_EQ(seen[1].points, (std::vector<ax::Vec2>{{110, 200}, {0, 1024}}));
  EXPECT_EQ(seen[1].forces, (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(seen[2].forces, (std::vector<float>{0.0f}));  // the four-argument move has no force
  EXPECT_EQ(seen[3].code, ax::EventTouch::EventCode::CANCELLED);
  EXPECT_EQ(seen[3].ids, (std::vector<int32_t>{1}));
  EXPECT_EQ(seen[4].code, ax::EventTouch::EventCode::ENDED);
  EXPECT_EQ(seen[4].ids, (std::vector<int32_t>{0}));
  EXPECT_EQ(ax::GLView::getUsedTouchMask(), 0u);
}

TEST_F(GLViewTouchTest, EndedTouchesLiveOnOnlyWhenAListenerRetainsThem) {
  retainEnded = true;
  // Pixels 30 and 60 past the corner are 20 and 40 units; the end at 45 and 90 gives 30 and 60.
  // With no move in between, the previous location is still the start.
  begin({1}, 256 + 30, 60);
  end({1}, 256 + 45, 90);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->getReferenceCount(), 1u);  // the view gave its reference back
  EXPECT_EQ(kept[0]->getStartLocationInView(), ax::Vec2(20, 40));
  EXPECT_EQ(kept[0]->getPreviousLocationInView(), ax::Vec2(20, 40));
  EXPECT_EQ(kept[0]->getLocationInView(), ax::Vec2(30, 60));
}

}  // namespace
