// Render commands' shared resources: the quad commands' shared index array and the group
// commands' render-queue ids.
#include "RenderFixture.h"
#include "base/DirectorInstance.h"
#include "renderer/GroupCommand.h"
#include "renderer/TrianglesCommand.h"

namespace ax::testing {
namespace {

using RenderCommandsTest = RenderFixture;

TEST_F(RenderCommandsTest, SharedQuadIndicesGrowByAQuarterUpToTheCap) {
  QuadCommand::destroyIsolatedIndices();
  struct Case {
    int quads;
    int capacity;  // of the shared index array afterwards
  };
  const Case cases[] = {
      {1, 2560},       // first use: at least 2,048 indices, plus a quarter
      {300, 2560},     // 1,800 indices fit
      {666, 4995},     // 3,996 indices, plus a quarter
      {8739, 65536},   // 52,434 indices (more than 52,428): a quarter more reaches the cap
      {10922, 65536},  // the most one array indexes
      {20000, 65536},  // beyond one array: cut to 10,922 quads
  };
  std::vector<V3F_C4B_T2F_Quad> quads(10922);
  for (const Case& c : cases) {
    QuadCommand command;
    if (c.quads > 10922) {
      ::testing::internal::CaptureStdout();
      ::testing::internal::CaptureStderr();
    }
    command.init(0.0f, nullptr, BlendFunc{}, quads.data(), c.quads, Mat4::IDENTITY, 0);
    if (c.quads > 10922) {
      const std::string said = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
      EXPECT_NE(said.find("quads asked"), std::string::npos) << said;
    }
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), c.capacity) << c.quads;
    const int drawn = std::min(c.quads, 10922);
    ASSERT_EQ(command.getIndexCount(), unsigned(drawn * 6)) << c.quads;
    // Each quad's two triangles: 4i, 4i+1, 4i+2 and 4i+3, 4i+2, 4i+1.
    const unsigned short* last = command.getIndices() + (drawn - 1) * 6;
    const unsigned short base = static_cast<unsigned short>((drawn - 1) * 4);
    EXPECT_EQ(std::vector<unsigned short>(last, last + 6),
              (std::vector<unsigned short>{base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 2),
                                           static_cast<unsigned short>(base + 3), static_cast<unsigned short>(base + 2),
                                           static_cast<unsigned short>(base + 1)}))
        << c.quads;
  }
  QuadCommand::destroyIsolatedIndices();
}

TEST_F(RenderCommandsTest, GroupIdsAreReusedLastReleasedFirst) {
  auto* first = new GroupCommand();
  auto* second = new GroupCommand();
  const int firstId = first->getRenderQueueID();
  const int secondId = second->getRenderQueueID();
  EXPECT_NE(firstId, secondId);
  EXPECT_NE(firstId, 0);  // queue 0 is the main queue
  // Re-initialising gives back the id it just released.
  second->init(1.0f);
  EXPECT_EQ(second->getRenderQueueID(), secondId);
  delete first;
  delete second;
  GroupCommand third;
  EXPECT_EQ(third.getRenderQueueID(), secondId);
  GroupCommand fourth;
  EXPECT_EQ(fourth.getRenderQueueID(), firstId);
}

// A group command may outlive the director (and renderer) that gave it its queue id: held by a
// node released late, or re-initialised under a later director. Its id belongs to the renderer
// that made it. Giving it back must make no director, and must never hand it to another renderer,
// where it would name a queue that renderer never made or one a live command already uses.
TEST_F(RenderCommandsTest, AGroupIdGoesBackOnlyToTheRendererThatGaveIt) {
  enum class Later { Delete, Init };
  struct Case {
    const char* name;
    bool laterDirector;  // one made after the first ended, with a group command of its own
    Later then;          // what happens to the first director's command afterwards
  };
  const Case cases[] = {
      {"deleted after its director's end", false, Later::Delete},
      {"deleted under a later director", true, Later::Delete},
      {"re-initialised under a later director", true, Later::Init},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* early = new GroupCommand();
    Director::destroyInstance();
    Director* later = c.laterDirector ? Director::getInstance() : nullptr;
    GroupCommand* held = later != nullptr ? new GroupCommand() : nullptr;
    if (c.then == Later::Delete) {
      delete early;
      early = nullptr;
    } else {
      early->init(0.0f);
      ASSERT_NE(held, nullptr);
      EXPECT_NE(early->getRenderQueueID(), held->getRenderQueueID());
    }
    EXPECT_EQ(detail::existingDirector(), later);
    if (later != nullptr) {
      // The later renderer's next id is a queue of its own, not the one its live command uses.
      GroupCommand next;
      EXPECT_NE(next.getRenderQueueID(), held->getRenderQueueID());
      EXPECT_NE(next.getRenderQueueID(), 0);
    }
    delete held;
    delete early;
    Director::destroyInstance();
    Director::getInstance();  // the fixture's director, for the next case and the tear-down
  }
}

}  // namespace
}  // namespace ax::testing

namespace ax::testing {
namespace {

TEST_F(RenderCommandsTest, ViewportAndScissorCountRowsFromTheBottom) {
  struct Case {
    const char* name;
    int viewport[4];
    bool scissor;
    float scissorRect[4];
    bool bottomLeft, topLeft, bottomRight;  // which corners get the colour
  };
  const Case cases[] = {
      {"bottom-left quarter viewport", {0, 0, kWidth / 2, kHeight / 2}, false, {}, true, false, false},
      {"top half viewport", {0, kHeight / 2, kWidth, kHeight / 2}, false, {}, false, true, false},
      {"right half scissor", {0, 0, kWidth, kHeight}, true, {kWidth / 2.0f, 0, kWidth / 2.0f, kHeight}, false, false, true},
      {"bottom half scissor", {0, 0, kWidth, kHeight}, true, {0, 0, kWidth, kHeight / 2.0f}, true, false, true},
      {"scissor left of the target", {0, 0, kWidth, kHeight}, true, {-100, 0, 50, kHeight}, false, false, false},
  };
  const Rgba red{255, 0, 0, 255};
  const Rgba black{0, 0, 0, 255};
  for (const Case& c : cases) {
    CustomCommand& fill = solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(1.0f, 0.0f, 0.0f, 1.0f));
    frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] {
      renderer->setViewPort(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
      renderer->setScissorTest(c.scissor);
      renderer->setScissorRect(c.scissorRect[0], c.scissorRect[1], c.scissorRect[2], c.scissorRect[3]);
      renderer->addCommand(&fill);
    });
    renderer->setScissorTest(false);
    renderer->setViewPort(0, 0, kWidth, kHeight);
    EXPECT_EQ(pixel(2, kHeight - 3), c.bottomLeft ? red : black) << c.name;
    EXPECT_EQ(pixel(2, 2), c.topLeft ? red : black) << c.name;
    EXPECT_EQ(pixel(kWidth - 3, kHeight - 3), c.bottomRight ? red : black) << c.name;
  }
}

}  // namespace
}  // namespace ax::testing

namespace ax::testing {
namespace {

TEST_F(RenderCommandsTest, ColourWriteMasksWriteExactlyTheirChannels) {
  struct Case {
    uint32_t mask;
    Rgba expected;  // white drawn over (0, 0, 0, 255)
  };
  const Case cases[] = {
      {backend::ColorWriteMask::ALL_COLORS, {255, 255, 255, 255}},
      {backend::ColorWriteMask::RED, {255, 0, 0, 255}},
      {backend::ColorWriteMask::RED | backend::ColorWriteMask::GREEN, {255, 255, 0, 255}},
      {backend::ColorWriteMask::GREEN | backend::ColorWriteMask::BLUE, {0, 255, 255, 255}},
      {0, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    CustomCommand& fill = solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    fill.getPipelineDescriptor().blendDescriptor.writeMask = c.mask;
    frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] { renderer->addCommand(&fill); });
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), c.expected) << c.mask;
  }
}

}  // namespace
}  // namespace ax::testing
