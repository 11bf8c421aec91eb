// Clipping containers: the scissor rectangle in pixels at a content scale of 2, nested
// containers intersecting, and stencil clipping nested deeper than the stencil bits.
#include <vector>

#include "base/GLView.h"
#include "engine/ui/UiScene.h"
#include "renderer/CallbackCommand.h"
#include "renderer/Renderer.h"
#include "ui/Layout.h"

namespace ax::ui::testing {
namespace {

// Records the renderer's scissor state when its draw runs.
class ScissorProbe : public Node {
public:
    static ScissorProbe* create() {
        auto* probe = new ScissorProbe();
        probe->init();
        // The pool gives up the reference from new later, so the caller has to add the probe to a
        // parent to keep it alive.
        probe->autorelease();
        return probe;
    }
    // Drawing only queues the command. The scissor state is read inside the callback, when the
    // renderer reaches it among the other commands; read here, it would not show the state set for
    // that point.
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        _command.init(_globalZOrder);
        _command.func = [this, renderer] {
            enabled = renderer->getScissorTest();
            rect = renderer->getScissorRect();
        };
        renderer->addCommand(&_command);
    }
    bool enabled = false;
    Renderer::ScissorRect rect;

private:
    // A member and not a local variable, because the renderer gets its address and runs it after
    // draw() has returned.
    CallbackCommand _command;
};

class LayoutClippingTest : public UiScene {
protected:
    // The area is in the parent's points, so nested containers add up their origins.
    Layout* clipping(Node* parent, const Rect& area, Layout::ClippingType type) {
        Layout* layout = Layout::create();
        layout->setPosition(area.origin);
        layout->setContentSize(area.size);
        layout->setClippingType(type);
        layout->setClippingEnabled(true);
        parent->addChild(layout);
        return layout;
    }
};

TEST_F(LayoutClippingTest, ScissorRectanglesAreInPixelsAndIntersect) {
    // Twice as many pixels as points.
    view->setFrameSize(960, 640);
    // 960 / 480 and 640 / 320 are both 2, so the design area fills the frame without bars and
    // pixels are simply points times 2.
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::CONTAIN);
    ASSERT_FLOAT_EQ(view->getScaleX(), 2.0f);
    Layout* outer = clipping(scene, Rect(100, 50, 80, 40), Layout::ClippingType::SCISSOR);
    ScissorProbe* outerProbe = ScissorProbe::create();
    outer->addChild(outerProbe);
    Layout* inner = clipping(outer, Rect(60, 10, 100, 100), Layout::ClippingType::SCISSOR);
    ScissorProbe* innerProbe = ScissorProbe::create();
    inner->addChild(innerProbe);
    ScissorProbe* outside = ScissorProbe::create();
    scene->addChild(outside);
    frame();
    EXPECT_TRUE(outerProbe->enabled);
    // The outer area of (100, 50, 80, 40) in points doubles to (200, 100, 160, 80) in pixels.
    EXPECT_EQ(outerProbe->rect.x, 200);
    EXPECT_EQ(outerProbe->rect.y, 100);
    EXPECT_EQ(outerProbe->rect.width, 160);
    EXPECT_EQ(outerProbe->rect.height, 80);
    // The inner container covers x 160..260 and y 60..160 of the world, the outer 100..180 and
    // 50..90: they meet over x 160..180, y 60..90.
    EXPECT_TRUE(inner->getClippingRect().equals(Rect(160, 60, 20, 30)));
    // getClippingRect() answers in points, the renderer in pixels: (160, 60, 20, 30) doubles to
    // (320, 120, 40, 60).
    EXPECT_EQ(innerProbe->rect.x, 320);
    EXPECT_EQ(innerProbe->rect.y, 120);
    EXPECT_EQ(innerProbe->rect.width, 40);
    EXPECT_EQ(innerProbe->rect.height, 60);
    // This probe was added after the containers and is drawn after them, so the scissor test must
    // be off again by then.
    EXPECT_FALSE(outside->enabled);
}

TEST_F(LayoutClippingTest, EmptyIntersectionsAndMovedContainers) {
    Layout* outer = clipping(scene, Rect(0, 0, 50, 50), Layout::ClippingType::SCISSOR);
    Layout* inner = clipping(outer, Rect(60, 60, 10, 10), Layout::ClippingType::SCISSOR);
    frame();
    // The outer container ends at 50 and the inner begins at 60. The width would be 50 - 60 = -10
    // and is held at 0, while the inner origin is kept.
    EXPECT_TRUE(inner->getClippingRect().equals(Rect(60, 60, 0, 0)));
    outer->setPosition(Vec2(30, 30));
    // The rectangles follow the move on the next frame. The outer now ends at 30 + 50 = 80 and the
    // inner begins at 30 + 60 = 90, so they still do not meet.
    frame();
    EXPECT_TRUE(outer->getClippingRect().equals(Rect(30, 30, 50, 50)));
    EXPECT_TRUE(inner->getClippingRect().equals(Rect(90, 90, 0, 0)));
}

TEST_F(LayoutClippingTest, ChangingTheTypeKeepsClippingOn) {
    Layout* layout = clipping(scene, Rect(0, 0, 50, 50), Layout::ClippingType::STENCIL);
    ASSERT_NE(layout->getClippingStencil(), nullptr);
    // The stencil node belongs to stencil clipping alone: it goes when the type changes and is
    // made again on the way back, with clipping enabled throughout.
    layout->setClippingType(Layout::ClippingType::SCISSOR);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getClippingStencil(), nullptr);
    layout->setClippingType(Layout::ClippingType::STENCIL);
    EXPECT_NE(layout->getClippingStencil(), nullptr);
}

TEST_F(LayoutClippingTest, StencilClippingNestsOnlyAsDeepAsTheStencilBits) {
    Node* parent = scene;
    for (int depth = 1; depth <= 9; ++depth) {
        // Each container becomes the parent of the next, so this is a chain nine deep and not nine
        // siblings.
        parent = clipping(parent, Rect(1, 1, 200, 200), Layout::ClippingType::STENCIL);
    }
    ::testing::internal::CaptureStdout();
    // Each nested level needs a stencil bit of its own, so the ninth has none left. The message is
    // logged while drawing, which is why the capture encloses the frame.
    frame();
    const std::string logged = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("clipping nested 9 deep does not fit the 8 stencil bits"), std::string::npos) << logged;
}

}  // namespace
}  // namespace ax::ui::testing
