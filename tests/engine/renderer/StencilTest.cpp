#include "renderer/StencilStateManager.h"

#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "renderer/CallbackCommand.h"

namespace ax::testing {
namespace {

// Nested clipping levels, each a manager with a clip-space rectangle as its shape.
class StencilTest : public RenderFixture {
protected:
  struct Level {
    std::unique_ptr<StencilStateManager> manager = std::make_unique<StencilStateManager>();
    CustomCommand* shape = nullptr;
    CallbackCommand afterShape;
    CallbackCommand afterVisit;
  };

  // Queues the levels nested in order, with `content` drawn inside the innermost one.
  void queueNested(std::vector<Level>& levels, CustomCommand& content) {
    for (Level& level : levels) {
      level.manager->onBeforeVisit(0.0f);
      renderer->addCommand(level.shape);
      level.afterShape.func = [&level] { level.manager->onAfterDrawStencil(); };
      renderer->addCommand(&level.afterShape);
    }
    renderer->addCommand(&content);
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
      Level& level = *it;
      level.afterVisit.func = [&level] { level.manager->onAfterVisit(); };
      renderer->addCommand(&level.afterVisit);
    }
  }
};

TEST_F(StencilTest, ContentDrawsOnlyInsideEveryEnclosingShape) {
  // Level 0 keeps the left half, level 1 the bottom half: content shows bottom-left only.
  std::vector<Level> levels(2);
  levels[0].shape = &solidRect(-1.0f, -1.0f, 0.0f, 1.0f, Color4F(1.0f, 1.0f, 1.0f, 1.0f));
  levels[1].shape = &solidRect(-1.0f, -1.0f, 1.0f, 0.0f, Color4F(1.0f, 1.0f, 1.0f, 1.0f));
  CustomCommand& content = solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(0.0f, 1.0f, 0.0f, 1.0f));
  int layerInside = -2;
  content.setBeforeCallback([&] { layerInside = StencilStateManager::getCurrentLayer(); });
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] { queueNested(levels, content); });

  EXPECT_EQ(layerInside, 1);
  EXPECT_EQ(StencilStateManager::getCurrentLayer(), -1);
  EXPECT_EQ(pixel(4, kHeight - 4), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(pixel(4, 4), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixel(kWidth - 4, kHeight - 4), (Rgba{0, 0, 0, 255}));
  // The shapes themselves draw nothing.
  EXPECT_EQ(pixel(kWidth - 4, 4), (Rgba{0, 0, 0, 255}));
  // Afterwards the stencil state is what it was before the outermost level.
  EXPECT_EQ(renderer->getStencilCompareFunction(), backend::CompareFunction::ALWAYS);
  EXPECT_EQ(renderer->getStencilWriteMask(), 0u);
}

TEST_F(StencilTest, InvertedClippingShowsContentOutsideTheShape) {
  std::vector<Level> levels(1);
  levels[0].manager->setInverted(true);
  levels[0].shape = &solidRect(-1.0f, -1.0f, 0.0f, 1.0f, Color4F(1.0f, 1.0f, 1.0f, 1.0f));
  CustomCommand& content = solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(1.0f, 0.0f, 0.0f, 1.0f));
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] { queueNested(levels, content); });
  EXPECT_EQ(pixel(4, kHeight / 2), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixel(kWidth - 4, kHeight / 2), (Rgba{255, 0, 0, 255}));
}

TEST_F(StencilTest, MasksOfEachLevel) {
  // The content's test at level L is "equal" against 2^(L+1) - 1 under that mask.
  for (int depth : {1, 3, 8}) {
    std::vector<Level> levels(static_cast<size_t>(depth));
    for (Level& level : levels) {
      level.shape = &solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    }
    CustomCommand& content = solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(1.0f, 1.0f, 0.0f, 1.0f));
    unsigned int reference = 0;
    unsigned int readMask = 0;
    content.setBeforeCallback([&] {
      reference = renderer->getStencilReferenceValue();
      readMask = renderer->getStencilReadMask();
    });
    frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] { queueNested(levels, content); });
    const unsigned int expected = (1u << depth) - 1;
    EXPECT_EQ(reference, expected) << depth;
    EXPECT_EQ(readMask, expected) << depth;
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{255, 255, 0, 255})) << depth;
  }
}

TEST_F(StencilTest, NinthLevelIsRefusedWithALogLineAndTheEighthStillClips) {
  // Eight levels keep the left half; a ninth would need a ninth stencil bit.
  std::vector<Level> levels(9);
  for (size_t i = 0; i < 8; ++i) {
    levels[i].shape = &solidRect(-1.0f, -1.0f, 0.0f, 1.0f, Color4F(1.0f, 1.0f, 1.0f, 1.0f));
  }
  levels[8].shape = &solidRect(-1.0f, -1.0f, -0.5f, 1.0f, Color4F(1.0f, 0.0f, 1.0f, 1.0f));
  CustomCommand& content = solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(0.0f, 0.0f, 1.0f, 1.0f));
  int layerInside = -2;
  content.setBeforeCallback([&] { layerInside = StencilStateManager::getCurrentLayer(); });
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] { queueNested(levels, content); });
  const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("StencilStateManager: clipping nested 9 deep"), std::string::npos) << out;
  EXPECT_EQ(layerInside, 7);
  EXPECT_EQ(StencilStateManager::getCurrentLayer(), -1);
  // Content inside the eight levels shows (not wrapped onto level 0's bit), outside it does not,
  // and the refused shape drew nothing.
  EXPECT_EQ(pixel(kWidth / 4, kHeight / 2), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(pixel(2, kHeight / 2), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(pixel(kWidth - 4, kHeight / 2), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace ax::testing
