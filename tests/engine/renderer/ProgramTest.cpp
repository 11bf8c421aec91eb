/*
 * Exercises the built-in shader programs, the uniform storage of program states and the rotating
 * copies of dynamic buffers. Programs are looked up by id and shared, while each program state
 * holds its own uniform bytes, split into a vertex and a fragment part. Locations returned by a
 * state say where in those parts a write goes. Several failures are reported only as log text, so
 * the tests capture stdout and stderr around the calls and search the output.
 */
#include "renderer/backend/Program.h"

#include "RenderFixture.h"
#include "renderer/backend/CommandBuffer.h"
#include "renderer/backend/metal/ResourcesMTL.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/VertexLayout.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace ax::testing {
namespace {

using ProgramTest = RenderFixture;

TEST_F(ProgramTest, EveryBuiltinProgramLoadsAndDraws) {
  // Each program draws once, so its two stages compile and link into a pipeline.
  for (uint32_t id = 0; id < 37; ++id) {
    backend::Program* program = backend::Program::getBuiltinProgram(id);
    ASSERT_NE(program, nullptr) << id;
    EXPECT_EQ(program->getProgramId(), id);
    EXPECT_EQ(program->getProgramType(), static_cast<int>(id));
    auto* target = renderer->getDefaultRenderTarget();
    // The descriptor keeps a plain pointer to this local state, so the state has to outlive
    // endFrame below.
    backend::ProgramState state(program);
    PipelineDescriptor descriptor;
    descriptor.programState = &state;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    renderer->getCommandBuffer()->beginFrame();
    renderer->getCommandBuffer()->updatePipelineState(target, descriptor);
    renderer->getCommandBuffer()->endFrame();
    const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    // A pipeline that fails to build is noticed only by these words in the log, so the message and
    // this search must stay in step.
    EXPECT_EQ(out.find("Can not"), std::string::npos) << id << ": " << out;
  }
  EXPECT_EQ(backend::ProgramManager::getInstance()->getProgram(38), nullptr);
}

TEST_F(ProgramTest, SameProgramTwiceIsOneObjectAndLayoutsFollowTheTable) {
  EXPECT_EQ(backend::Program::getBuiltinProgram(5), backend::Program::getBuiltinProgram(5));
  struct Case {
    uint32_t id;
    size_t stride;
    const char* attribute;
    backend::VertexFormat format;
    size_t offset;
  };
  // The offsets and strides fit together: in program 2 a FLOAT4 colour at 12 ends at 12 + 16 = 28,
  // the stride. In program 5 the colour takes only 4 bytes, which leaves 8 of the 24 after it.
  const Case cases[] = {
      {2, 28, "a_color", backend::VertexFormat::FLOAT4, 12},
      {5, 24, "a_color", backend::VertexFormat::UBYTE4, 12},
      {36, 24, "a_texCoord", backend::VertexFormat::FLOAT2, 16},
      {3, 8, "a_position", backend::VertexFormat::FLOAT2, 0},
  };
  for (const Case& c : cases) {
    const backend::VertexLayout* layout = backend::Program::getBuiltinProgram(c.id)->getVertexLayout();
    EXPECT_EQ(layout->getStride(), c.stride) << c.id;
    const auto found = layout->getAttributes().find(c.attribute);
    ASSERT_NE(found, layout->getAttributes().end()) << c.id;
    EXPECT_EQ(found->second.format, c.format) << c.id;
    EXPECT_EQ(found->second.offset, c.offset) << c.id;
  }
}

TEST_F(ProgramTest, UniformWritesStayInsideTheirStagesPart) {
  backend::ProgramState state(backend::Program::getBuiltinProgram(backend::POSITION_TEXTURE_COLOR_ALPHA_TEST));
  size_t vertexSize = 0;
  size_t fragmentSize = 0;
  state.getVertexUniformBuffer(vertexSize);
  // The pointer is kept and read again after later writes, so this relies on setUniform changing
  // the bytes in place.
  const uint8_t* fragment = state.getFragmentUniformBuffer(fragmentSize);
  ASSERT_EQ(vertexSize, 64u);
  ASSERT_EQ(fragmentSize, 16u);
  const float alpha = 0.5f;
  state.setUniform(state.getUniformLocation("u_alpha_value"), &alpha, sizeof(alpha));
  EXPECT_EQ(*reinterpret_cast<const float*>(fragment), 0.5f);

  // Writes past the end of a part are refused whole, with a log line.
  struct Case {
    int location;
    int offset;
    size_t size;
  };
  // The vertex part has 64 bytes: 60 + 8 = 68 runs over, 64 + 1 starts at the end, and 65 is one
  // too many from the start. A location of -5 is only a marker that the loop turns into location 0
  // with offset -5.
  const Case refused[] = {{0, 60, 8}, {0, 64, 1}, {-5, 0, 4}, {0, 0, 65}, {0, 0, SIZE_MAX}};
  const std::vector<uint8_t> junk(65, 0xAB);
  for (const Case& c : refused) {
    // The fragment stage keeps its default of -1, so the write is aimed at the vertex part alone.
    backend::UniformLocation location;
    location.stages[0].location = c.location == -5 ? 0 : c.location;
    location.stages[0].offset = c.location == -5 ? -5 : c.offset;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The junk holds only 65 bytes, so the SIZE_MAX case must be refused before anything is
    // copied.
    state.setUniform(location, junk.data(), c.size);
    const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("does not fit"), std::string::npos) << c.offset << " " << c.size;
  }
  size_t size = 0;
  const uint8_t* bytes = state.getVertexUniformBuffer(size);
  // A write cut to fit instead of refused would leave 0xAB bytes here. The zeros also show that
  // the alpha value did not land in the vertex part.
  for (size_t i = 0; i < size; ++i) {
    ASSERT_EQ(bytes[i], 0) << i;
  }
  EXPECT_EQ(*reinterpret_cast<const float*>(fragment), 0.5f);
}

// A location is handed about as its bytes (the callback uniforms' key, the pass's table): four
// 32-bit words, vertex location and offset, then fragment location and offset.
TEST(UniformLocationTest, BytesAreVertexLocationAndOffsetThenFragmentLocationAndOffset) {
  const struct {
    backend::UniformLocation::Stage vertex;
    backend::UniformLocation::Stage fragment;
    std::array<int32_t, 4> words;
  } cases[] = {
      {{}, {}, {-1, -1, -1, -1}},
      {{3, 16}, {5, 32}, {3, 16, 5, 32}},
      {{-1, -1}, {0, 64}, {-1, -1, 0, 64}},
  };
  for (const auto& c : cases) {
    backend::UniformLocation location;
    // For the first row the location is left as constructed, so that row checks the default values
    // themselves.
    if (c.vertex.location != -1 || c.fragment.location != -1) {
      location.stages[0] = c.vertex;
      location.stages[1] = c.fragment;
    }
    std::array<int32_t, 4> words{};
    // Equal sizes mean the four words cover the whole object, with no padding or further field
    // that a byte-wise key would pick up.
    static_assert(sizeof(words) == sizeof(location));
    std::memcpy(words.data(), &location, sizeof(words));
    EXPECT_EQ(words, c.words);
  }
}

TEST_F(ProgramTest, CloneIsSeparateAndRegistryPicksTheTwoTextureProgram) {
  backend::ProgramState state(backend::Program::getBuiltinProgram(backend::POSITION_UCOLOR));
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  const auto color = state.getUniformLocation("u_color");
  state.setUniform(color, red, sizeof(red));
  state.setCallbackUniform(color, [](backend::ProgramState*, const backend::UniformLocation&) {});
  backend::ProgramState* copy = state.clone();
  const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  copy->setUniform(color, green, sizeof(green));
  size_t size = 0;
  // Green has 0 in its first component, so a value of 1 proves that the write to the copy did not
  // reach the original.
  EXPECT_EQ(reinterpret_cast<const float*>(state.getVertexUniformBuffer(size) + color.stages[0].offset)[0], 1.0f);
  // Callback uniforms are not carried over by clone; a copy that needs them must have them set
  // again.
  EXPECT_TRUE(copy->getCallbackUniforms().empty());
  copy->release();

  auto* registry = backend::ProgramStateRegistry::getInstance();
  // The result is dropped: the call only makes sure the manager exists before the registry is
  // asked.
  backend::ProgramManager::getInstance();
  // The second argument selects a variant: program 5 becomes 13 with 2 and stays 5 with 0.
  EXPECT_EQ(registry->getProgramType(5, 2), 13u);
  EXPECT_EQ(registry->getProgramType(5, 0), 5u);
  backend::ProgramState* gray = registry->newProgramState(15, 2);
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray->getProgram()->getProgramId(), 14u);
  gray->release();
}

}  // namespace
}  // namespace ax::testing

namespace ax::testing {
namespace {

using BufferTest = RenderFixture;

TEST_F(BufferTest, WritesPastTheEndAreRefusedAndDynamicCopiesRotateOncePerFrame) {
  auto* buffer = static_cast<backend::BufferMTL*>(
      backend::DriverBase::getInstance()->newBuffer(16, backend::BufferType::VERTEX, backend::BufferUsage::DYNAMIC));
  const uint8_t bytes[17] = {};
  struct Case {
    size_t offset;
    size_t size;
  };
  // The last two cases wrap around when added: 8 + SIZE_MAX gives 7 and SIZE_MAX + 1 gives 0. A
  // check on the plain sum would let them through, so the bounds test must avoid that overflow.
  for (const Case& c : {Case{0, 17}, Case{16, 1}, Case{8, SIZE_MAX}, Case{SIZE_MAX, 1}}) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    buffer->updateSubData(bytes, c.offset, c.size);
    const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("does not fit"), std::string::npos) << c.offset << " " << c.size;
  }
  // Refused writes did not move to another copy; accepted ones of one frame share one copy.
  EXPECT_EQ(buffer->getCurrentFrameIndex(), 0);
  buffer->updateSubData(bytes, 0, 8);
  buffer->updateSubData(bytes, 8, 8);
  EXPECT_EQ(buffer->getCurrentFrameIndex(), 1);
  // Starting a frame lets the next write move on to a fresh copy; without it, the index would stay
  // at 1.
  backend::BufferMTL::beginFrame();
  buffer->updateData(bytes, 16);
  EXPECT_EQ(buffer->getCurrentFrameIndex(), 2);
  backend::BufferMTL::beginFrame();
  buffer->updateData(bytes, 16);
  // After index 2 the rotation returns to 0, so there are three copies.
  EXPECT_EQ(buffer->getCurrentFrameIndex(), 0);
  buffer->release();
}

}  // namespace
}  // namespace ax::testing
