/*
 * Runs a standalone renderer on the headless driver and checks command order, per-frame logs and
 * counters without reading any pixels. Commands are queued between beginFrame and render, and the
 * log of drawn commands is read afterwards. The driver is a shared instance, so TearDown destroys
 * it to keep its counts from reaching the next test.
 */
#include "renderer/Renderer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "renderer/CustomCommand.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/headless/DriverHeadless.h"

namespace {

class RendererFrameTest : public ::testing::Test {
protected:
  void TearDown() override { ax::backend::DriverBase::destroyInstance(); }
  ax::backend::DriverHeadless* driver() {
    return static_cast<ax::backend::DriverHeadless*>(ax::backend::DriverBase::getInstance());
  }
  ax::Renderer renderer;
};

TEST_F(RendererFrameTest, ClearQueuedLastIsDrawnFirstAndTheLogCoversOneFrame) {
  std::vector<std::string> ran;
  ax::CustomCommand a;
  ax::CustomCommand b;
  a.init(0.0f, ax::Mat4::IDENTITY, 0);
  b.init(0.0f, ax::Mat4::IDENTITY, 0);
  a.func = [&] { ran.push_back("a"); };
  b.func = [&] { ran.push_back("b"); };

  for (int frame = 0; frame < 2; ++frame) {
    renderer.beginFrame();
    renderer.addCommand(&a);
    renderer.addCommand(&b);
    renderer.clear(ax::backend::TargetBufferFlags::ALL, ax::Color4F::BLACK, 1.0f, 0, -10000.0f);
    renderer.render();
    renderer.endFrame();
  }
  // The log holds the last frame's three entries, while the driver's counters run on: two frames
  // of two commands give 4 draws. Clears are counted apart and add nothing to the 4 batches.
  const auto& drawn = renderer.getDrawnCommands();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].type, ax::RenderCommand::Type::CLEAR_COMMAND);
  EXPECT_EQ(drawn[1].command, &a);
  EXPECT_EQ(drawn[2].command, &b);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "a", "b"}));
  EXPECT_EQ(driver()->getFramesBegun(), 2u);
  EXPECT_EQ(driver()->getFramesEnded(), 2u);
  EXPECT_EQ(driver()->getClears(), 2u);
  EXPECT_EQ(driver()->getDraws(), 4u);
  EXPECT_EQ(renderer.getDrawnBatches(), 4u);
  renderer.clearDrawStats();
  EXPECT_EQ(renderer.getDrawnBatches(), 0u);
}

TEST_F(RendererFrameTest, ScissorValuesAreTruncatedTowardZero) {
  // Negative values tell truncation from rounding down: -3.7 becomes -3, where floor would give
  // -4.
  renderer.setScissorRect(10.9f, -3.7f, 100.5f, 0.99f);
  EXPECT_EQ(renderer.getScissorRect().x, 10);
  EXPECT_EQ(renderer.getScissorRect().y, -3);
  EXPECT_EQ(renderer.getScissorRect().width, 100);
  EXPECT_EQ(renderer.getScissorRect().height, 0);
  EXPECT_FALSE(renderer.getScissorTest());
}

TEST_F(RendererFrameTest, ManyClearsInOneFrameEachKeepTheirOwnSettings) {
  renderer.beginFrame();
  renderer.clear(ax::backend::TargetBufferFlags::COLOR, ax::Color4F::WHITE, 1.0f, 0, 5.0f);
  renderer.clear(ax::backend::TargetBufferFlags::DEPTH, ax::Color4F::BLACK, 1.0f, 0, -5.0f);
  renderer.render();
  const auto& drawn = renderer.getDrawnCommands();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].globalOrder, -5.0f);
  EXPECT_EQ(drawn[1].globalOrder, 5.0f);
  // Distinct command objects show that the second clear did not overwrite the first one's settings
  // while both were waiting.
  EXPECT_NE(drawn[0].command, drawn[1].command);
}

}  // namespace
