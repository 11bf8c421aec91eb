/*
 * Renders small frames through the director's renderer and checks the resulting pixels, the draw
 * counters and the renderer state seen by callbacks. Most cases build commands, queue them inside
 * the fixture's frame(), and read results once it returns, when rendering has finished. The
 * triangle cases share one texture and one program state so that commands can be merged into a
 * single draw. Counters add up across frames, so a test that measures a second frame resets them
 * first.
 */
#include "renderer/Renderer.h"

#include "RenderFixture.h"
#include "renderer/backend/Texture.h"
#include "renderer/CallbackCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/Texture2D.h"
#include "renderer/TrianglesCommand.h"

namespace ax::testing {
namespace {

using RendererTest = RenderFixture;

TEST_F(RendererTest, EmptyFrameStillClearsTheView) {
  frame(Color4F(0.0f, 0.0f, 1.0f, 1.0f), [] {});
  EXPECT_EQ(pixel(0, 0), (Rgba{0, 0, 255, 255}));
  // Opposite corners are read so that a clear covering just part of the surface would fail.
  EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), (Rgba{0, 0, 255, 255}));
}

TEST_F(RendererTest, ClipSpaceBottomLeftIsTheImagesBottomLeft) {
  // The surface's rows run top first: clip-space y = -1 is its last row.
  CustomCommand& quad = solidRect(-1.0f, -1.0f, 0.0f, 0.0f, Color4F(1.0f, 0.0f, 0.0f, 1.0f));
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] { renderer->addCommand(&quad); });
  // The quad covers columns 0 to 31 and rows 24 to 47 of the 64 by 48 surface. Pixel (2, 45) is
  // inside it, (2, 2) lies above it and (61, 45) to its right.
  EXPECT_EQ(pixel(2, kHeight - 3), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(2, 2), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixel(kWidth - 3, kHeight - 3), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(renderer->getDrawnBatches(), 1u);
}

TEST_F(RendererTest, GlobalOrderDecidesWhatIsOnTop) {
  // Queued in the opposite order of drawing: the higher global order is drawn last.
  CustomCommand& red = solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(1.0f, 0.0f, 0.0f, 1.0f));
  CustomCommand& green = solidRect(-1.0f, -1.0f, 1.0f, 1.0f, Color4F(0.0f, 1.0f, 0.0f, 1.0f));
  red.init(2.0f);
  green.init(1.0f);
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] {
    renderer->addCommand(&red);
    renderer->addCommand(&green);
  });
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{255, 0, 0, 255}));
}

TEST_F(RendererTest, CommandsLandInTheirQueueLists) {
  struct Case {
    float order;
    bool is3D;
    bool transparent;
    RenderQueue::QUEUE_GROUP list;
  };
  const Case cases[] = {
      {-1.0f, false, true, RenderQueue::GLOBALZ_NEG},    {2.0f, true, false, RenderQueue::GLOBALZ_POS},
      {0.0f, false, false, RenderQueue::GLOBALZ_ZERO},   {0.0f, true, true, RenderQueue::TRANSPARENT_3D},
      {0.0f, true, false, RenderQueue::OPAQUE_3D},
  };
  for (const Case& c : cases) {
    // A fresh queue per case means a size of 1 can come from this command alone. A non-zero order
    // outranks the 3D flag: order 2 with 3D set goes to GLOBALZ_POS. At order 0 the 3D flag
    // decides first, then transparency picks between the two 3D lists.
    RenderQueue queue;
    CallbackCommand command;
    command.init(c.order);
    command.set3D(c.is3D);
    command.setTransparent(c.transparent);
    queue.push_back(&command);
    EXPECT_EQ(queue.getSubQueue(c.list).size(), 1u) << c.order << " " << c.is3D << " " << c.transparent;
  }
}

// Two sprites' worth of triangles with one texture and one program state.
class TrianglesTest : public RenderFixture {
protected:
  void SetUp() override {
    // The base set-up comes first because the texture and program state below are created on the
    // driver it prepares.
    RenderFixture::SetUp();
    const uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    texture = new Texture2D();
    texture->initWithData(white, sizeof(white), backend::PixelFormat::RGBA8, backend::PixelFormat::RGBA8, 2, 2);
    state = newState(backend::POSITION_TEXTURE_COLOR);
    const Mat4 identity;
    state->setUniform(state->getUniformLocation("u_MVPMatrix"), identity.m, sizeof(identity.m));
    state->setTexture(texture->getBackendTexture());
  }
  void TearDown() override {
    // The texture is released before the base tear-down destroys the director. `state` is not
    // released here: newState put it in the fixture's list, which does that.
    texture->release();
    RenderFixture::TearDown();
  }

  // A quad over the clip-space rectangle in the colour.
  void quad(TrianglesCommand& command, V3F_C4B_T2F (&vertices)[4], float left, float bottom, float right, float top,
            uint8_t r, uint8_t g, uint8_t b) {
    const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i) {
      vertices[i].vertices = Vec3(corners[i][0], corners[i][1], 0.0f);
      vertices[i].colors[0] = r;
      vertices[i].colors[1] = g;
      vertices[i].colors[2] = b;
      vertices[i].colors[3] = 255;
      // The texture is white throughout, so sampling its centre leaves the vertex colour
      // unchanged. With the ONE, ZERO blend the result replaces the background, and pixels can be
      // compared exactly.
      vertices[i].texCoords = Vec2(0.5f, 0.5f);
    }
    command.getPipelineDescriptor().programState = state;
    TrianglesCommand::Triangles triangles{vertices, indices, 4, 6};
    command.init(0.0f, texture, BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ZERO}, triangles,
                 Mat4::IDENTITY, 0);
  }

  Texture2D* texture = nullptr;
  backend::ProgramState* state = nullptr;
  unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
};

TEST_F(TrianglesTest, SameMaterialIsOneDrawAndACustomCommandSplitsIt) {
  V3F_C4B_T2F left[4];
  V3F_C4B_T2F right[4];
  TrianglesCommand a;
  TrianglesCommand b;
  quad(a, left, -1.0f, -1.0f, 0.0f, 1.0f, 255, 0, 0);
  quad(b, right, 0.0f, -1.0f, 1.0f, 1.0f, 0, 255, 0);
  // Both commands use the same texture, blend and program state, so their material ids match,
  // which lets neighbours in the queue share a draw.
  EXPECT_EQ(a.getMaterialID(), b.getMaterialID());
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] {
    renderer->addCommand(&a);
    renderer->addCommand(&b);
  });
  EXPECT_EQ(renderer->getDrawnBatches(), 1u);
  // The count is of indices: two quads of 6 make 12, although they have just 8 distinct vertices.
  EXPECT_EQ(renderer->getDrawnVertices(), 12u);
  EXPECT_EQ(pixel(4, kHeight / 2), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(kWidth - 4, kHeight / 2), (Rgba{0, 255, 0, 255}));

  // Without this reset the first frame's batch would be added and the last check would see 3.
  renderer->clearDrawStats();
  // The callback has to run between the two quads, so the first must be drawn before it and the
  // second after it, even though the material is the same.
  CallbackCommand* between = renderer->nextCallbackCommand();
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] {
    renderer->addCommand(&a);
    renderer->addCommand(between);
    renderer->addCommand(&b);
  });
  EXPECT_EQ(renderer->getDrawnBatches(), 2u);
}

TEST_F(TrianglesTest, MoreVerticesThanOnePairMovesToANewPairThatStays) {
  // 16,384 quads of 4 vertices fill one pair; one more quad needs the second.
  std::vector<V3F_C4B_T2F> vertices(4 * 4);
  // A command here carries 16 vertices, or four quads. A pair of 65,536 vertices is filled by
  // 4,096 commands, and the 4,097th goes over.
  std::vector<TrianglesCommand> commands(Renderer::VBO_SIZE / 16 + 1);
  std::vector<unsigned short> many(24);
  for (int i = 0; i < 24; ++i) {
    // The modulo keeps indices within the command's 16 vertices: 0 to 15, then 0 to 7.
    many[static_cast<size_t>(i)] = static_cast<unsigned short>(i % 16);
  }
  for (auto& vertex : vertices) {
    // With every position at the origin the triangles have no area, so thousands of commands cost
    // almost no pixel work.
    vertex.vertices = Vec3(0.0f, 0.0f, 0.0f);
  }
  for (TrianglesCommand& command : commands) {
    command.getPipelineDescriptor().programState = state;
    command.init(0.0f, texture, BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ZERO},
                 TrianglesCommand::Triangles{vertices.data(), many.data(), 16, 24}, Mat4::IDENTITY, 0);
  }
  // Pairs are compared with the count before the frame, so the test does not depend on how many
  // the renderer starts with. The material never changes, so the second batch comes from the
  // change of pair.
  const size_t pairsBefore = renderer->getTriangleBufferPairCount();
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] {
    for (TrianglesCommand& command : commands) {
      renderer->addCommand(&command);
    }
  });
  EXPECT_EQ(renderer->getTriangleBufferPairCount(), pairsBefore + 1);
  EXPECT_EQ(renderer->getDrawnBatches(), 2u);
}

// Commands taken from the renderer's pools belong to it whether or not they were drawn: a renderer
// ending with some still out must free them (the leak checker of the sanitised build sees it).
TEST_F(RendererTest, CommandsTakenFromThePoolsAndNeverDrawnEndWithTheRenderer) {
  renderer->obtainGroupCommand();
  renderer->nextCallbackCommand();
  // One of each drawn and back in its pool too, so both kinds of ownership end together.
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] {
    renderer->addCommand(renderer->obtainGroupCommand());
    renderer->addCommand(renderer->nextCallbackCommand());
  });
  Director::destroyInstance();
  // The director took its renderer with it, so the pointer would dangle. TearDown does not use it
  // and simply calls destroyInstance again.
  renderer = nullptr;
}

TEST_F(RendererTest, GroupCommandDrawsItsQueueWithDepthAndCullingOff) {
  GroupCommand group;
  // The starting values are the opposite of what is expected, so a probe that never ran would fail
  // the checks.
  bool depthTestInside = true;
  backend::CullMode cullInside = backend::CullMode::BACK;
  CallbackCommand* probe = renderer->nextCallbackCommand();
  probe->func = [&] {
    depthTestInside = renderer->getDepthTest();
    cullInside = renderer->getCullMode();
  };
  renderer->setDepthTest(true);
  renderer->setCullMode(backend::CullMode::FRONT);
  frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] {
    // The id is read after init, since init gives up the old id and takes one again. Commands
    // added between pushGroup and popGroup go to the group's queue and run when the group command
    // is reached.
    group.init(0.0f);
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    renderer->addCommand(probe);
    renderer->popGroup();
  });
  EXPECT_FALSE(depthTestInside);
  EXPECT_EQ(cullInside, backend::CullMode::NONE);
  // The depth test and culling set before the frame must be back once the group's queue has been
  // drawn.
  EXPECT_TRUE(renderer->getDepthTest());
  EXPECT_EQ(renderer->getCullMode(), backend::CullMode::FRONT);
}

}  // namespace
}  // namespace ax::testing
